// The stored banner: the banner of the newest fetch cycle that has completed
// its banner request.
//
// The program's one shared value. Fetch workers replace it, the exit routine
// releases it; all of that goes through this type, which owns its lock.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace online {

class StoredBanner {
 public:
  using Show = std::function<void(std::string bytes)>;

  // A cycle's banner, numbered by the tick that started the cycle (numbers
  // rise from 1). It takes the stored value's place unless a cycle of a later
  // tick has stored its own already: whatever an earlier cycle brings when it
  // completes late, an image or nothing, it never replaces a later cycle's
  // banner, and a later cycle whose download failed leaves the banner empty
  // however many earlier ones complete after it.
  //
  // Then a copy of the stored value goes to `show`, unless a store after
  // this one has been shown already. Only the store and the copy hold the
  // value's lock; `show` runs outside it (it may decode a large picture),
  // one call at a time, so the pictures shown follow the order of the stores
  // and the last picture is the stored value. `show` must not wait for the
  // UI thread. Returns whether `bytes` were stored: false for a cycle older
  // than the stored one, and after release().
  bool replace_and_show(std::uint64_t cycle, std::string bytes, const Show& show);

  // A copy of the stored value ("" once released).
  std::string copy() const;

  // The exit routine: empties the value and closes it for good, without
  // waiting for a picture being shown. Once this returns, nothing is stored
  // and no copy is taken for `show` any more; a show that took its copy
  // before (one at most) ends on its own.
  void release();

  bool released() const;

 private:
  mutable std::mutex mutex_;
  std::string bytes_;
  std::uint64_t cycle_ = 0;         // the cycle whose banner is stored
  std::uint64_t stores_ = 0;        // stores so far
  std::uint64_t shown_stores_ = 0;  // stores_ when the last copy for `show` was taken
  bool released_ = false;
  // Held from taking a copy for `show` until `show` returns.
  std::mutex show_mutex_;
};

}  // namespace online
