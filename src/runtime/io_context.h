#pragma once

#include <boost/asio/io_context.hpp>

namespace halvane {

/// The worker pool as Asio sees it, for the platform layer's sockets.
boost::asio::io_context& ioContext();

}  // namespace halvane
