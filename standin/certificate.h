#pragma once

#include <string>
#include <vector>

namespace halvane::standin {

/// A self-signed certificate and its key, both as PEM.
struct Certificate {
  std::string pem;
  std::string privateKeyPem;
};

/// Makes a new certificate for these host names, valid for a week.
Certificate makeCertificate(const std::vector<std::string>& hostNames);

}  // namespace halvane::standin
