#include "platform/http/http_client.h"

#include <cstring>
#include <map>

#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <fcntl.h>

#include <halvane/observable.h>

#include "logging/client_log.h"
#include "platform/http/transfer.h"
#include "platform/tls/trust.h"
#include "runtime/io_context.h"
#include "support/immortal.h"

namespace halvane::platform {
namespace {

using Descriptor = boost::asio::posix::stream_descriptor;

struct Library {
  Library() {
    startTls();
    curl_global_init(CURL_GLOBAL_DEFAULT);
  }
};

}  // namespace

/// libcurl's multi interface, with Asio watching its sockets and keeping its timer. It all happens on one strand.
class HttpClient::Multi : public std::enable_shared_from_this<Multi> {
 public:
  Multi() {
    immortal<Library>();
    multi_ = curl_multi_init();
    curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(
        multi_, CURLMOPT_SOCKETFUNCTION, +[](CURL*, curl_socket_t socket, int wanted, void* self, void*) {
          static_cast<Multi*>(self)->watch(socket, wanted);
          return 0;
        });
    curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
    curl_multi_setopt(
        multi_, CURLMOPT_TIMERFUNCTION, +[](CURLM*, long millis, void* self) {
          static_cast<Multi*>(self)->wakeAfter(millis);
          return 0;
        });
  }

  ~Multi() {
    for (const auto& [handle, transfer] : transfers_) curl_multi_remove_handle(multi_, handle);
    curl_multi_cleanup(multi_);
    for (const auto& [socket, watched] : sockets_) watched->copy.close();
  }

  void start(std::shared_ptr<Transfer> transfer) {
    strand_.post([self = shared_from_this(), transfer] {
      if (curl_multi_add_handle(self->multi_, transfer->handle()) != CURLM_OK)
        return transfer->finish(CURLE_FAILED_INIT);
      self->transfers_.emplace(transfer->handle(), transfer);
      self->act(CURL_SOCKET_TIMEOUT, 0);
    });
  }

  void abandon(std::shared_ptr<Transfer> transfer) {
    strand_.post([self = shared_from_this(), transfer] { self->remove(transfer->handle()); });
  }

 private:
  /// A socket of libcurl's, which the reactor watches through a copy: another number for the same socket, which only
  /// this object closes. libcurl closes a socket that is still connecting without a word, and says that it no longer
  /// wants its events only afterwards, when another thread may have been given the number. The copy keeps that late
  /// word from taking the other thread's socket out of the reactor, and keeps the socket open until then.
  struct Watched {
    curl_socket_t socket;  ///< libcurl's number
    Descriptor copy;
    int wanted = 0;
    int awaited = 0;
  };

  /// An Asio handler that runs `action` on the strand, unless its wait was cancelled or this object is gone.
  auto onStrand(std::function<void(Multi&)> action) {
    return [weak = weak_from_this(), strand = strand_, action](boost::system::error_code error) {
      if (error == boost::asio::error::operation_aborted) return;
      strand.post([weak, action] {
        if (const auto self = weak.lock()) action(*self);
      });
    };
  }

  void watch(curl_socket_t socket, int wanted) {
    if (wanted == CURL_POLL_REMOVE) {
      if (const auto gone = sockets_.extract(socket)) gone.mapped()->copy.close();
      return;
    }
    auto& watched = sockets_[socket];
    if (!watched) {
      const int copy = ::fcntl(socket, F_DUPFD_CLOEXEC, 0);
      if (copy < 0) {
        Log::e(fmt::format("The HTTP client cannot watch a socket: {}", std::strerror(errno)));
        sockets_.erase(socket);
        return;
      }
      watched = std::make_shared<Watched>(Watched{socket, Descriptor(ioContext(), copy)});
    }
    watched->wanted = wanted;
    await(watched);
  }

  void await(const std::shared_ptr<Watched>& watched) {
    for (const int event : {CURL_POLL_IN, CURL_POLL_OUT}) {
      if (!(watched->wanted & event) || (watched->awaited & event) || !watched->copy.is_open()) continue;
      watched->awaited |= event;
      const auto ready = [watched, event](Multi& self) {
        watched->awaited &= ~event;
        if (!watched->copy.is_open()) return;
        self.act(watched->socket, event == CURL_POLL_IN ? CURL_CSELECT_IN : CURL_CSELECT_OUT);
        self.await(watched);
      };
      watched->copy.async_wait(event == CURL_POLL_IN ? Descriptor::wait_read : Descriptor::wait_write, onStrand(ready));
    }
  }

  /// libcurl's own short waits, as between two addresses of a host, are none of the engine's clock's business.
  void wakeAfter(long millis) {
    timer_.expires_after(std::chrono::milliseconds(millis));
    if (millis >= 0) timer_.async_wait(onStrand([](Multi& self) { self.act(CURL_SOCKET_TIMEOUT, 0); }));
  }

  void act(curl_socket_t socket, int events) {
    int count = 0;
    curl_multi_socket_action(multi_, socket, events, &count);
    while (const auto* message = curl_multi_info_read(multi_, &count)) {
      const auto code = message->data.result;
      if (const auto transfer = remove(message->easy_handle)) transfer->finish(code);
    }
  }

  std::shared_ptr<Transfer> remove(CURL* handle) {
    const auto entry = transfers_.extract(handle);
    if (!entry) return nullptr;
    curl_multi_remove_handle(multi_, handle);
    return entry.mapped();
  }

  const Executor strand_ = Executor::serial();
  boost::asio::steady_timer timer_{ioContext()};
  std::map<curl_socket_t, std::shared_ptr<Watched>> sockets_;
  std::map<CURL*, std::shared_ptr<Transfer>> transfers_;
  CURLM* multi_ = nullptr;
};

HttpClient::HttpClient() : multi_(std::make_shared<Multi>()) {}

HttpClient::~HttpClient() = default;

Task<HttpResponse> HttpClient::send(HttpRequest request) const { return sendThrough(multi_, std::move(request)); }

Task<HttpResponse> HttpClient::sendThrough(std::shared_ptr<Multi> multi, HttpRequest request) {
  throwIfCancelled();
  checkHeaders(request.headers);
  const auto transfer = std::make_shared<Transfer>(std::move(request));
  const Subscription underWay([&] { multi->abandon(transfer); });
  multi->start(transfer);
  co_return co_await transfer->response();
}

}  // namespace halvane::platform
