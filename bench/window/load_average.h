// The machine's load average, which every benchmark here prints beside its
// figures: the machine is shared.
#pragma once

#include <fstream>
#include <string>

namespace bench {

// The three figures of /proc/loadavg, as "1.00 0.80 0.50".
inline std::string load_average() {
  std::ifstream in("/proc/loadavg");
  std::string a, b, c;
  in >> a >> b >> c;
  return a + " " + b + " " + c;
}

}  // namespace bench
