#include "platform/device_info.h"

#include <sys/utsname.h>

namespace halvane::platform {

DeviceInfo currentDevice() {
  utsname names{};
  uname(&names);
  return {.systemName = names.sysname, .systemVersion = names.release, .name = names.nodename};
}

}  // namespace halvane::platform
