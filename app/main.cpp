// 星衡仪: start-up in its fixed order, then the message loop, then the
// orderly end.
#include <atomic>
#include <cfenv>
#include <cstdint>
#include <string>

#include "desktop.h"
#include "handlers.h"
#include "online/addresses.h"
#include "online/fetcher.h"
#include "online/link_opener.h"
#include "window/description.h"
#include "window/runtime.h"

namespace {

// The window whose 图片框1 shows the banner; the tick handler names it.
std::atomic<std::uint32_t> g_banner_window{0};

// The fetcher holds the stored banner. Workers keep their own share of its
// state, so they never outlive what they write to.
online::Fetcher& banner_fetcher() {
  static online::Fetcher fetcher(
      online::FetcherConfig{std::string(online::kBannerAddress),
                            std::string(online::kNoticeAddress),
                            online::HttpOptions{},
                            {}},
      // From a worker: set_property copies the bytes and hands them to the
      // UI thread without waiting for it.
      [](std::string bytes) {
        window::set_property(window::WindowHandle{g_banner_window.load()}, app::controls::kBanner,
                             window::prop::kPicture, window::Bytes(bytes.begin(), bytes.end()));
      });
  return fetcher;
}

void release_stored_banner() {
  banner_fetcher().release();
}

}  // namespace

int main(int argc, char** argv) {
  // The calculators' arithmetic model: round to nearest, every exception
  // masked, on the UI thread, before anything else runs.
  std::fesetenv(FE_DFL_ENV);

  // 1. The window system's services, on the display the desktop offers.
  app::init_desktop_services(argc, argv);

  // 2. The one exit routine: it releases the stored banner.
  window::register_exit_routine(release_stored_banner);

  // 3. The start-up routine does nothing.

  // 4. The start window, with the program's handlers.
  app::OnlineHandlers handlers;
  handlers.start_fetch_cycle = [](window::WindowHandle w) {
    g_banner_window = w.id;
    banner_fetcher().on_tick();
  };
  handlers.open_first_blog = [](window::WindowHandle) {
    online::open_address(online::kBlog1Address);
  };
  handlers.open_second_blog = [](window::WindowHandle) {
    online::open_address(online::kBlog2Address);
  };
  const window::WindowHandle main_window =
      window::load_window(window::main_window_description(), app::program_handlers(handlers));
  app::add_copy_menus(main_window);

  // 5. The message loop, while the window exists.
  if (window::window_exists(main_window)) window::run_message_loop();

  // 6. The orderly end: exit routines, then exit code 0 at once.
  window::end_program(0);
}
