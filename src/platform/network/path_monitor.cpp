/*
 * Tells a handler whether the host has a network path, using the host's own monitor, the kernel's
 * netlink announcements or a single fixed answer. An announcement merely prompts a fresh scan of
 * the interfaces. The scan, the start of a receive and the close share one strand, so the socket
 * is never closed in the middle of a report.
 */
#include "platform/network/path_monitor.h"

#include <array>
#include <memory>
#include <utility>

#include <boost/asio/generic/raw_protocol.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <ifaddrs.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netinet/in.h>

#include "logging/client_log.h"
#include "runtime/io_context.h"

namespace halvane::platform {
namespace {

namespace asio = boost::asio;
using Netlink = asio::generic::raw_protocol;

bool leadsBeyondItsLink(const sockaddr& address) {
  if (address.sa_family == AF_INET) {
    constexpr std::uint32_t kLinkLocalPrefix = 0xA9FE;  // 169.254
    return ntohl(reinterpret_cast<const sockaddr_in&>(address).sin_addr.s_addr) >> 16 != kLinkLocalPrefix;
  }
  return address.sa_family == AF_INET6 &&
         !IN6_IS_ADDR_LINKLOCAL(&reinterpret_cast<const sockaddr_in6&>(address).sin6_addr);
}

NetworkPathStatus currentStatus() {
  ifaddrs* first = nullptr;
  if (getifaddrs(&first) != 0) return NetworkPathStatus::INVALID;
  const std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> owner(first, freeifaddrs);

  for (const auto* each = first; each; each = each->ifa_next) {
    // One comparison asks for IFF_RUNNING set and IFF_LOOPBACK clear.
    const bool isRunning = (each->ifa_flags & (IFF_RUNNING | IFF_LOOPBACK)) == IFF_RUNNING;
    if (isRunning && each->ifa_addr && leadsBeyondItsLink(*each->ifa_addr)) return NetworkPathStatus::SATISFIED;
  }
  return NetworkPathStatus::UNSATISFIED;
}

/// Looks at the interfaces anew whenever the kernel announces a change. Once started, it runs on its socket's strand.
class KernelMonitor : public std::enable_shared_from_this<KernelMonitor> {
 public:
  // Binding here, before the first scan, makes the kernel queue changes that happen between a scan
  // and the next receive. A failure throws to watchNetworkPath, which falls back.
  explicit KernelMonitor(NetworkPathHandler handler) : handler_(std::move(handler)) {
    const sockaddr_nl groups{.nl_family = AF_NETLINK,
                             .nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR};
    socket_.open(Netlink(AF_NETLINK, NETLINK_ROUTE));
    socket_.bind(Netlink::endpoint(&groups, sizeof groups));
  }

  void start() {
    asio::post(socket_.get_executor(), [self = shared_from_this()] { self->reportAndWait(); });
  }

  // Closing ends the pending receive with an error, so the loop stops and lets go of the monitor.
  void stop() {
    asio::post(socket_.get_executor(), [self = shared_from_this()] { self->socket_.close(); });
  }

 private:
  void reportAndWait() {
    // A receive that had already succeeded when the socket was closed still gets here.
    if (!socket_.is_open()) return;
    handler_(currentStatus());
    socket_.async_receive(asio::buffer(unread_), [self = shared_from_this()](boost::system::error_code error, auto) {
      // An overflow has lost only announcements, whose content does not matter.
      if (!error || error == asio::error::no_buffer_space) self->reportAndWait();
    });
  }

  const NetworkPathHandler handler_;
  Netlink::socket socket_{asio::make_strand(ioContext())};
  std::array<char, 64> unread_{};
};

}  // namespace

Subscription watchNetworkPath(NetworkPathHandler handler) {
  const auto settings = platformSettings();
  if (settings.watchNetworkPath) return settings.watchNetworkPath(std::move(handler));

  if (!settings.loopbackOnly) {
    try {
      // The handler is copied, not moved, because the fallback below needs it if this throws.
      const auto monitor = std::make_shared<KernelMonitor>(handler);
      monitor->start();
      return Subscription([monitor] { monitor->stop(); });
    } catch (const boost::system::system_error&) {
      Log::e("The network path cannot be watched, and counts as available", std::current_exception());
    }
  }
  handler(NetworkPathStatus::SATISFIED);
  return {};
}

}  // namespace halvane::platform
