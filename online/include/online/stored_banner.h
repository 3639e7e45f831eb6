// The stored banner: the body of the banner request that completed last.
//
// The program's one shared value. Fetch workers replace it, the exit routine
// releases it; all of that goes through this type, which owns its lock.
#pragma once

#include <functional>
#include <mutex>
#include <string>

namespace online {

class StoredBanner {
 public:
  using Show = std::function<void(std::string bytes)>;

  // Puts `bytes` in place of the stored value, then hands a copy of the new
  // value to `show`, both under the lock, so the pictures shown follow the
  // order in which the values were stored and the last store is the last
  // picture. `show` must not wait for the UI thread. After release() nothing
  // is stored or shown and this returns false.
  bool replace_and_show(std::string bytes, const Show& show);

  // A copy of the stored value ("" once released).
  std::string copy() const;

  // The exit routine: empties the value and closes it for good. Once this
  // returns, no call of replace_and_show stores or shows anything, and no
  // `show` is still running.
  void release();

  bool released() const;

 private:
  mutable std::mutex mutex_;
  std::string bytes_;
  bool released_ = false;
};

}  // namespace online
