#include "platform/http/transfer.h"

#include <fmt/format.h>
#include <iconv.h>

#include <halvane/enums.h>
#include <halvane/platform.h>

#include "platform/tls/trust.h"
#include "support/text.h"

namespace halvane::platform {
namespace {

constexpr std::size_t kLargestBody = 64 << 20;

std::string textOf(const Endpoint& endpoint) {
  const bool isIpv6 = endpoint.host.find(':') != std::string::npos;
  return isIpv6 ? fmt::format("[{}]:{}", endpoint.host, endpoint.port)
                : fmt::format("{}:{}", endpoint.host, endpoint.port);
}

/// `body` in UTF-8, or as it is if the character set is unknown or does not fit it.
std::string inUtf8(std::string body, std::string_view contentType) {
  constexpr std::string_view kParameter = "charset=";
  const auto start = contentType.find(kParameter);
  if (start == contentType.npos) return body;
  std::string charset(contentType.substr(start + kParameter.size()));
  charset = charset.substr(0, charset.find(';'));
  std::erase_if(charset, [](char c) { return c == '"' || c == ' '; });
  if (equalsIgnoringCase(charset, "utf-8")) return body;

  const auto converter = iconv_open("UTF-8", charset.c_str());
  if (reinterpret_cast<std::intptr_t>(converter) == -1) return body;
  std::string converted(4 * body.size(), '\0');
  char *from = body.data(), *to = converted.data();
  std::size_t unread = body.size(), room = converted.size();
  iconv(converter, &from, &unread, &to, &room);
  iconv_close(converter);
  return unread == 0 ? converted.substr(0, converted.size() - room) : body;
}

}  // namespace

Transfer::Transfer(HttpRequest request) : request_(std::move(request)) {
  if (!handle_) throw TransportError("The HTTP client could not start a request");
  for (const auto& [name, text] : request_.headers) {
    // "Name;" is how libcurl is asked to send an empty value.
    headers_ = curl_slist_append(headers_, (trimmed(text).empty() ? name + ";" : name + ": " + text).c_str());
  }
  headers_ = curl_slist_append(headers_, "Expect:");
  for (const auto& [from, to] : platformSettings().connectTo) {
    routes_ = curl_slist_append(routes_, (textOf(from) + ":" + textOf(to)).c_str());
  }

  const auto set = [this](CURLoption option, auto setting) { curl_easy_setopt(handle_, option, setting); };
  set(CURLOPT_URL, request_.url.c_str());
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_PROXY, "");
  set(CURLOPT_CONNECT_TO, routes_);
  set(CURLOPT_HTTPHEADER, headers_);
  set(CURLOPT_CUSTOMREQUEST, std::string(nameOf(request_.method)).c_str());
  if (request_.body || request_.method == Method::POST || request_.method == Method::PUT) {
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body ? request_.body->size() : 0));
    set(CURLOPT_POSTFIELDS, request_.body ? request_.body->data() : "");
  }
  set(CURLOPT_NOSIGNAL, 1L);
  // Abandoning a request must not wait for a name lookup that is under way.
  set(CURLOPT_QUICK_EXIT, 1L);
  set(CURLOPT_ERRORBUFFER, detail_);

  set(CURLOPT_CAINFO, static_cast<const char*>(nullptr));
  set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
  set(
      CURLOPT_SSL_CTX_FUNCTION, +[](CURL*, void* context, void*) {
        return applyTrust(static_cast<ssl_ctx_st*>(context)) ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
      });

  set(CURLOPT_HEADERDATA, this);
  set(
      CURLOPT_HEADERFUNCTION, +[](char* data, std::size_t, std::size_t size, void* self) {
        static_cast<Transfer*>(self)->addHeaderLine({data, size});
        return size;
      });
  set(CURLOPT_WRITEDATA, &response_.body);
  set(
      CURLOPT_WRITEFUNCTION, +[](char* data, std::size_t, std::size_t size, void* body) {
        return static_cast<std::string*>(body)->append(data, size).size() <= kLargestBody ? size : 0;
      });
}

Transfer::~Transfer() {
  curl_easy_cleanup(handle_);
  curl_slist_free_all(headers_);
  curl_slist_free_all(routes_);
}

void Transfer::addHeaderLine(std::string_view line) {
  if (line.starts_with("HTTP/")) {
    const auto afterStatus = line.find(' ', line.find(' ') + 1);
    response_.reason = afterStatus == line.npos ? "" : trimmed(line.substr(afterStatus));
    response_.headers.clear();
  } else if (const auto colon = line.find(':'); colon != line.npos) {
    response_.headers.emplace_back(line.substr(0, colon), trimmed(line.substr(colon + 1)));
  }
}

void Transfer::finish(CURLcode code) {
  if (code != CURLE_OK) {
    const auto* problem = code == CURLE_COULDNT_RESOLVE_HOST ? "Unable to resolve host" : curl_easy_strerror(code);
    outcome_.fail(
        std::make_exception_ptr(TransportError(*detail_ ? fmt::format("{} ({})", problem, detail_) : problem)));
    return;
  }
  long status = 0;
  curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &status);
  response_.status = static_cast<int>(status);
  response_.body = inUtf8(std::move(response_.body), headerValue(response_.headers, "Content-Type").value_or(""));
  outcome_.complete(std::move(response_));
}

}  // namespace halvane::platform
