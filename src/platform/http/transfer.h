#pragma once

#include <curl/curl.h>

#include "platform/http/message.h"
#include "runtime/one_shot.h"

namespace halvane::platform {

/// One request as libcurl holds it, and the response as it arrives.
class Transfer {
 public:
  explicit Transfer(HttpRequest request);
  Transfer(const Transfer&) = delete;
  ~Transfer();

  CURL* handle() const { return handle_; }
  Task<HttpResponse> response() const { return outcome_.wait(); }
  void finish(CURLcode code);

 private:
  void addHeaderLine(std::string_view line);

  const HttpRequest request_;
  HttpResponse response_;
  const OneShot<HttpResponse> outcome_;
  CURL* const handle_ = curl_easy_init();
  curl_slist* headers_ = nullptr;
  curl_slist* routes_ = nullptr;
  char detail_[CURL_ERROR_SIZE] = {};
};

}  // namespace halvane::platform
