/*
 * Finds the user behind the ticket of each request and keeps one session per user in a map. A
 * session is reached over a socket, through a poll that holdPoll parks until push has something
 * for it, or by a function. Except for the last kind, push numbers an event and stores it before
 * sending, and acknowledge removes it once the client names its number. A session ends when its
 * map entry is replaced or erased.
 */
#include "standin/messaging.h"

#include <charconv>

namespace halvane::standin {
namespace {

constexpr int kConnectedType = 0;
// A client takes a message without a positive type for an order to reconnect.
constexpr int kEventType = 1000;

std::string batchOf(json::object envelope) { return "[" + json::serialize(envelope) + "]"; }

}  // namespace

Messaging::Messaging(HttpsServer& server, const Tokens& tokens) : tokens_(tokens) {
  serve(server, "/pconnect", &Messaging::connectSocket);
  serve(server, "/register", &Messaging::registerPolling);
  serve(server, "/tolmevent", &Messaging::holdPoll);
}

std::string Messaging::openDirect(const std::string& userId, Deliver deliver) {
  const auto session = open(userId);
  session->deliver = std::move(deliver);
  return session->id;
}

void Messaging::close(const std::string& userId) { sessions_.erase(userId); }

std::string Messaging::sessionOf(const std::string& userId) const {
  const auto session = find(userId);
  return session ? session->id : "";
}

std::vector<std::string> Messaging::users() const {
  std::vector<std::string> ids;
  for (const auto& [id, session] : sessions_) ids.push_back(id);
  return ids;
}

std::shared_ptr<WebSocket> Messaging::socketOf(const std::string& userId) const {
  const auto session = find(userId);
  return session && session->socket && !session->socket->hasEnded() ? session->socket : nullptr;
}

void Messaging::push(const std::string& userId, json::object event) {
  const auto session = find(userId);
  if (!session || (filter_ && !filter_(userId, event))) return;
  // Direct events go out bare, with no envelope or sequence number, and nothing is kept for a
  // resume.
  if (session->deliver) return session->deliver(json::serialize(event));

  const auto sequence = ++session->lastSequence;
  const auto type = session->polls ? json::value(std::to_string(kEventType)) : json::value(kEventType);
  // Storing comes before sending, so an event lost with its connection is still there when the
  // session resumes.
  const auto& envelope = session->pending[sequence] =
      json::serialize(json::object{{"mtype", type}, {"prd", "QV"}, {"seq", sequence}, {"msg", std::move(event)}});
  if (session->socket) session->socket->sendText("[" + envelope + "]");
  // Taking the poll out of the session means that it is answered once. A poll is parked only while
  // nothing is pending, so this batch holds just the new event.
  if (session->poll) std::exchange(session->poll, nullptr)->respond(Response::json(session->pendingBatch()));
}

void Messaging::serve(HttpsServer& server, std::string path, Handler handler) {
  // The routes keep a pointer to this object, which must therefore outlive their use by the
  // server.
  server.route(pathEndsWith(std::move(path)), [this, handler](const std::shared_ptr<Exchange>& exchange) {
    const auto userId = tokens_.userOf(exchange->request().parameter("ticket"));
    if (!userId) return exchange->respond(Response::json(R"({"error":"invalid_ticket","code":401})", 401));
    (this->*handler)(*userId, exchange);
  });
}

void Messaging::connectSocket(const std::string& userId, const std::shared_ptr<Exchange>& exchange) {
  auto session = resume(userId, exchange->request());
  if (!session) session = open(userId);
  // The session owns the socket, so a callback that owned the session would close a cycle and keep
  // both alive. With the weak pointer, frames are also ignored once the session is gone.
  session->socket = exchange->accept({.frame = [this, weak = std::weak_ptr(session)](const Frame& frame) {
    const auto alive = weak.lock();
    if (alive && frame.kind == Frame::Kind::Text) receive(*alive, frame.payload);
  }});
  session->socket->sendText(batchOf({{"mtype", kConnectedType}, {"seq", 0}, {"msg", session->greeting()}}));
  if (!session->pending.empty()) session->socket->sendText(session->pendingBatch());
}

void Messaging::registerPolling(const std::string& userId, const std::shared_ptr<Exchange>& exchange) {
  // Registering starts afresh: an earlier session of the user is dropped along with its pending
  // events.
  const auto session = open(userId);
  session->polls = true;
  exchange->respond(
      Response::json(batchOf({{"mtype", std::to_string(kConnectedType)}, {"seq", 0}, {"msg", session->greeting()}})));
}

void Messaging::holdPoll(const std::string& userId, const std::shared_ptr<Exchange>& exchange) {
  // A client repeats a refused poll at once, so that of a replaced session is left unanswered.
  const auto session = resume(userId, exchange->request());
  if (!session) return;
  // Acknowledging comes first, or the events that the client already has would be sent to it
  // again.
  session->acknowledge(exchange->request().parameter("s").value_or(""));
  session->poll = session->pending.empty() ? exchange : nullptr;
  if (!session->poll) exchange->respond(Response::json(session->pendingBatch()));
}

std::shared_ptr<Messaging::Session> Messaging::open(const std::string& userId) {
  // The counter spans all users, so ids run "messaging-1", "messaging-2" and do not repeat. Event
  // numbers start over at 1 in each session.
  return sessions_[userId] = std::make_shared<Session>(
             Session{.id = "messaging-" + std::to_string(++sessionCount_), .resumeKey = makeSecret()});
}

std::shared_ptr<Messaging::Session> Messaging::find(const std::string& userId) const {
  const auto found = sessions_.find(userId);
  return found != sessions_.end() ? found->second : nullptr;
}

std::shared_ptr<Messaging::Session> Messaging::resume(const std::string& userId, const Request& request) const {
  auto session = find(userId);
  const bool named = session && request.parameter("i") == session->id && request.parameter("xa") == session->resumeKey;
  return named ? session : nullptr;
}

void Messaging::receive(Session& session, const std::string& text) {
  if (text == "-") return session.socket->sendText("");
  json::error_code error;
  const json::value parsed = json::parse(text, error);
  const auto* message = parsed.if_object();
  if (message == nullptr) return;
  // Text under "s" makes the message an acknowledgement, even if it has an "i" too. Otherwise "i"
  // marks a request, and its value goes back as "eid".
  if (const auto* sequences = message->if_contains("s"); sequences != nullptr && sequences->is_string()) {
    session.acknowledge(sequences->get_string());
  } else if (const auto* id = message->if_contains("i")) {
    session.socket->sendText(batchOf({{"mtype", kEventType}, {"seq", 0}, {"eid", *id}, {"rs", 200}}));
    if (requestListener_) requestListener_(*message);
  }
}

void Messaging::Session::acknowledge(std::string_view sequences) {
  // Each number stands for itself alone: "3,5" erases 3 and 5 and leaves 4. Removing "3," takes
  // two characters, while for the final "5" the minimum stops at the one that is left.
  while (!sequences.empty()) {
    const auto number = sequences.substr(0, sequences.find(','));
    // Text that is no number leaves this at 0, which erases nothing, since stored events are
    // numbered from 1.
    std::int64_t sequence = 0;
    std::from_chars(number.begin(), number.end(), sequence);
    pending.erase(sequence);
    sequences.remove_prefix(std::min(number.size() + 1, sequences.size()));
  }
}

std::string Messaging::Session::pendingBatch() const {
  std::string batch;
  for (const auto& [sequence, envelope] : pending) batch.append(batch.empty() ? "" : ",").append(envelope);
  return "[" + batch + "]";
}

}  // namespace halvane::standin
