#pragma once
// A folder the test may not write in, also when the tests run as root. Its write permission
// is taken away; root passes over permissions by its capability CAP_DAC_OVERRIDE, which the
// calling thread gives up for the time. Both come back when the object goes. The folder must
// belong to the test (so that its permissions can be given back without the capability).
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <utility>

namespace zeltest {

class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(std::string folder) : folder_(std::move(folder)) {
    ::chmod(folder_.c_str(), 0555);
    overriding_ = setOverride(false);
  }
  ~ReadOnlyFolder() {
    if (overriding_) setOverride(true);
    ::chmod(folder_.c_str(), 0755);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

 private:
  // Sets whether the calling thread overrides file permissions; returns whether it did before.
  static bool setOverride(bool on) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    const std::uint32_t bit = 1u << CAP_DAC_OVERRIDE;
    const bool before = (data[0].effective & bit) != 0;
    if (on)
      data[0].effective |= data[0].permitted & bit;
    else
      data[0].effective &= ~bit;
    ::syscall(SYS_capset, &header, data);
    return before;
  }

  std::string folder_;
  bool overriding_ = false;
};

}  // namespace zeltest
