#include "online/stored_banner.h"

namespace online {

bool StoredBanner::replace_and_show(std::string bytes, const Show& show) {
  std::lock_guard lock(mutex_);
  if (released_) return false;
  bytes_ = std::move(bytes);
  if (show) show(bytes_);
  return true;
}

std::string StoredBanner::copy() const {
  std::lock_guard lock(mutex_);
  return bytes_;
}

void StoredBanner::release() {
  std::lock_guard lock(mutex_);
  released_ = true;
  std::string().swap(bytes_);
}

bool StoredBanner::released() const {
  std::lock_guard lock(mutex_);
  return released_;
}

}  // namespace online
