// Qt's readers guess no format: decoding BMP, ICO and CUR maps Qt's icon
// plugin and no other image plugin. A guessing reader maps every one
// installed (GIF, JPEG, ...) to ask it about the format.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "decode/picture.h"
#include "fixtures.h"

namespace decode {
namespace {

TEST(QtPlugins, BitmapsAndIconsMapOnlyTheIconPlugin) {
  for (const auto& f : decode_test::bitmap_fixtures())
    ASSERT_TRUE(decode_picture(f.bytes).has_value()) << f.name;
  std::ifstream maps("/proc/self/maps");
  std::set<std::string> plugins;
  const std::string folder = "/imageformats/";
  for (std::string line; std::getline(maps, line);)
    if (const auto at = line.find(folder); at != std::string::npos)
      plugins.insert(line.substr(at + folder.size()));
  EXPECT_EQ(plugins, std::set<std::string>{"libqico.so"});
}

}  // namespace
}  // namespace decode
