#include "online/stored_banner.h"

namespace online {

bool StoredBanner::replace_and_show(std::uint64_t cycle, std::string bytes, const Show& show) {
  {
    std::lock_guard lock(mutex_);
    if (released_ || cycle < cycle_) return false;
    bytes_ = std::move(bytes);
    cycle_ = cycle;
    ++stores_;
  }
  // A worker that waited here while another showed its picture shows what
  // is stored now, which may be a later cycle's banner; that cycle then has
  // nothing left to show.
  std::lock_guard showing(show_mutex_);
  std::string picture;
  {
    std::lock_guard lock(mutex_);
    if (released_ || shown_stores_ == stores_) return true;
    picture = bytes_;
    shown_stores_ = stores_;
  }
  if (show) show(std::move(picture));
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
