#include "standin/https_server.h"

#include <algorithm>

#include "standin/certificate.h"
#include "standin/tls.h"

namespace halvane::standin {
namespace {

bool picks(const Matcher& matcher, const Request& request) { return !matcher || matcher(request); }

Exchange::Handler responder(Response response) {
  return [response = std::move(response)](const std::shared_ptr<Exchange>& exchange) { exchange->respond(response); };
}

}  // namespace

HttpsServer::HttpsServer(const HttpsOptions& options) : keepRequests_(options.keepRequests) {
  const Certificate certificate = makeCertificate(options.hostNames);
  certificatePem_ = certificate.pem;
  loop_->call([&] {
    listener_ = std::make_unique<TlsListener>(*loop_, certificate, [this](std::shared_ptr<TlsConnection> connection) {
      Exchange::serve(loop_, std::move(connection), std::bind_front(&HttpsServer::dispatch, this));
    });
    port_ = listener_->port();
  });
}

HttpsServer::~HttpsServer() {
  loop_->call([this] { listener_.reset(); });
  loop_->stop();
}

void HttpsServer::route(Matcher matcher, Exchange::Handler handler) {
  script_.change([&](Script& script) { script.routes.push_back({std::move(matcher), std::move(handler)}); });
}

void HttpsServer::answer(Matcher matcher, Response response) {
  route(std::move(matcher), responder(std::move(response)));
}

void HttpsServer::answerOnce(Matcher matcher, Response response, int skip) {
  script_.change(
      [&](Script& script) { script.once.push_back({std::move(matcher), responder(std::move(response)), skip}); });
}

std::shared_ptr<Exchange> HttpsServer::next(const Matcher& matcher) {
  return script_.await("a request", [&](Script& script) -> std::shared_ptr<Exchange> {
    for (auto& [exchange, taken] : script.arrivals) {
      if (taken || !picks(matcher, exchange->request())) continue;
      taken = true;
      return exchange;
    }
    return nullptr;
  });
}

std::vector<Request> HttpsServer::requests(const Matcher& matcher) const {
  return script_.read([&](const Script& script) {
    std::vector<Request> picked;
    for (const auto& arrival : script.arrivals) {
      if (picks(matcher, arrival.exchange->request())) picked.push_back(arrival.exchange->request());
    }
    return picked;
  });
}

int HttpsServer::connectionCount() const {
  return loop_->call([this] { return listener_->connectionCount(); });
}

void HttpsServer::cutConnections() {
  loop_->call([this] { listener_->cutConnections(); });
}

void HttpsServer::setReachable(bool reachable) {
  loop_->call([&] {
    listener_->setAccepting(reachable);
    if (!reachable) listener_->cutConnections();
  });
}

Exchange::Handler HttpsServer::Script::takeHandler(const Request& request) {
  for (auto route = once.begin(); route != once.end(); ++route) {
    if (!picks(route->matcher, request) || route->skip-- > 0) continue;
    auto handler = std::move(route->handler);
    once.erase(route);
    return handler;
  }
  const auto latest =
      std::find_if(routes.rbegin(), routes.rend(), [&](const Route& route) { return picks(route.matcher, request); });
  return latest != routes.rend() ? latest->handler : nullptr;
}

void HttpsServer::dispatch(const std::shared_ptr<Exchange>& exchange) {
  if (!listener_) return;
  const auto handler = script_.change([&](Script& script) {
    if (keepRequests_) script.arrivals.push_back({exchange});
    return script.takeHandler(exchange->request());
  });
  if (handler) handler(exchange);
}

}  // namespace halvane::standin
