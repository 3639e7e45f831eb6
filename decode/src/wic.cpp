#include "wic.h"

#include <objbase.h>
#include <wincodec.h>
#include <windows.h>

#include <algorithm>
#include <vector>

namespace decode::detail::wic {

namespace {

// Owns one reference of a COM interface.
template <typename T>
class Com {
 public:
  Com() = default;
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  ~Com() {
    if (p_) p_->Release();
  }
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  // For the calls that hand out a new reference.
  T** out() {
    if (p_) p_->Release();
    p_ = nullptr;
    return &p_;
  }
  void** out_void() { return reinterpret_cast<void**>(out()); }

 private:
  T* p_ = nullptr;
};

// COM for the length of one decode, on whatever thread decodes (the window's
// thread, a fetch worker). A thread that has COM already keeps it as it was:
// S_FALSE is balanced by our own CoUninitialize, RPC_E_CHANGED_MODE (the
// thread is single-threaded) is not ours to undo and works as it is.
class ComScope {
 public:
  ComScope() : hr_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  ~ComScope() {
    if (SUCCEEDED(hr_)) CoUninitialize();
  }
  bool ready() const { return SUCCEEDED(hr_) || hr_ == RPC_E_CHANGED_MODE; }

 private:
  HRESULT hr_;
};

Reject reason_of(HRESULT hr) {
  return hr == E_OUTOFMEMORY ? Reject::kOutOfMemory : Reject::kCorrupt;
}

const GUID& container_of(Codec codec) {
  switch (codec) {
    case Codec::kPng:
      return GUID_ContainerFormatPng;
    case Codec::kJpeg:
      return GUID_ContainerFormatJpeg;
    case Codec::kBmp:
      return GUID_ContainerFormatBmp;
    case Codec::kIcon:
      break;
  }
  return GUID_ContainerFormatIco;
}

// How the codec's own pixel format becomes 0xAARRGGBB.
enum class Conversion {
  kByConverter,        // WIC's converter to 32bppBGRA, alpha kept
  kByConverterOpaque,  // the same, then every alpha set to 255 (the format has none)
  kWide16,             // 16-bit channels: R, G, B, A words (or grey), scaled with rounding
  kBgr555,
  kBgr565,
  kCmyk,
};

struct Native {
  Conversion conversion = Conversion::kByConverter;
  int bytes_per_pixel = 0;  // for the conversions of our own
  int channels = 0;         // kWide16: 1 grey, 3 RGB, 4 RGBA
  bool bgr = false;         // kWide16: blue first
};

Native native_of(const WICPixelFormatGUID& f) {
  if (f == GUID_WICPixelFormat16bppBGR555) return {Conversion::kBgr555, 2};
  if (f == GUID_WICPixelFormat16bppBGR565) return {Conversion::kBgr565, 2};
  if (f == GUID_WICPixelFormat32bppCMYK) return {Conversion::kCmyk, 4};
  if (f == GUID_WICPixelFormat16bppGray) return {Conversion::kWide16, 2, 1};
  if (f == GUID_WICPixelFormat48bppRGB) return {Conversion::kWide16, 6, 3};
  if (f == GUID_WICPixelFormat48bppBGR) return {Conversion::kWide16, 6, 3, true};
  if (f == GUID_WICPixelFormat64bppRGBA) return {Conversion::kWide16, 8, 4};
  if (f == GUID_WICPixelFormat64bppBGRA) return {Conversion::kWide16, 8, 4, true};
  if (f == GUID_WICPixelFormat24bppBGR || f == GUID_WICPixelFormat24bppRGB ||
      f == GUID_WICPixelFormat32bppBGR || f == GUID_WICPixelFormat8bppGray ||
      f == GUID_WICPixelFormat4bppGray || f == GUID_WICPixelFormat2bppGray ||
      f == GUID_WICPixelFormatBlackWhite)
    return {Conversion::kByConverterOpaque};
  return {};
}

// libpng's png_set_scale_16: v * 255 / 65535 rounded to the nearest.
std::uint32_t scale16(const std::uint8_t* le) {
  const std::uint32_t v = le[0] | (le[1] << 8);
  return (v * 255 + 32895) >> 16;
}

void convert_row(const Native& n, const std::uint8_t* in, std::uint32_t* out, int width) {
  for (int x = 0; x < width; ++x, in += n.bytes_per_pixel) {
    std::uint32_t r = 0, g = 0, b = 0, a = 255;
    switch (n.conversion) {
      case Conversion::kBgr555: {
        const std::uint32_t v = in[0] | (in[1] << 8);
        r = (v >> 7) & 0xF8;
        g = (v >> 2) & 0xF8;
        b = (v << 3) & 0xF8;
        break;
      }
      case Conversion::kBgr565: {
        const std::uint32_t v = in[0] | (in[1] << 8);
        r = (v >> 8) & 0xF8;
        g = (v >> 3) & 0xFC;
        b = (v << 3) & 0xF8;
        break;
      }
      case Conversion::kCmyk: {
        const std::uint32_t c = 255 - in[0], m = 255 - in[1], y = 255 - in[2], k = 255 - in[3];
        r = (c * k + 127) / 255;
        g = (m * k + 127) / 255;
        b = (y * k + 127) / 255;
        break;
      }
      case Conversion::kWide16:
        if (n.channels == 1) {
          r = g = b = scale16(in);
        } else {
          r = scale16(in + (n.bgr ? 4 : 0));
          g = scale16(in + 2);
          b = scale16(in + (n.bgr ? 0 : 4));
          if (n.channels == 4) a = scale16(in + 6);
        }
        break;
      case Conversion::kByConverter:
      case Conversion::kByConverterOpaque:
        break;
    }
    out[x] = (a << 24) | (r << 16) | (g << 8) | b;
  }
}

// Rows at a time through a buffer of the codec's format, so that a wide
// format costs a band of memory rather than a second frame.
HRESULT copy_converted(IWICBitmapSource* source, const Native& n, Frame& frame) {
  constexpr int kBandRows = 64;
  const UINT stride = static_cast<UINT>(frame.width) * n.bytes_per_pixel;
  std::vector<std::uint8_t> band(std::size_t{stride} * kBandRows);
  for (int y = 0; y < frame.height; y += kBandRows) {
    const int rows = std::min(kBandRows, frame.height - y);
    const WICRect rect{0, y, frame.width, rows};
    const HRESULT hr = source->CopyPixels(&rect, stride, stride * rows, band.data());
    if (FAILED(hr)) return hr;
    for (int r = 0; r < rows; ++r)
      convert_row(n, band.data() + std::size_t{stride} * r,
                  frame.pixels.data() + std::size_t(y + r) * frame.width, frame.width);
  }
  return S_OK;
}

}  // namespace

Result<Frame> read_frame(ByteView bytes, Codec codec, int width, int height) {
  // First, so that it ends last: every object below is released before COM goes.
  const ComScope com;
  if (!com.ready()) return Reject::kUnsupported;
  if (bytes.size() > MAXDWORD) return Reject::kUnsupported;

  Com<IWICImagingFactory> factory;
  HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                __uuidof(IWICImagingFactory), factory.out_void());
  if (FAILED(hr)) return Reject::kUnsupported;
  Com<IWICStream> stream;
  if (FAILED(hr = factory->CreateStream(stream.out()))) return reason_of(hr);
  // The stream reads our bytes where they are; WIC never writes through it.
  if (FAILED(hr = stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()),
                                               static_cast<DWORD>(bytes.size()))))
    return reason_of(hr);
  Com<IWICBitmapDecoder> decoder;
  if (FAILED(hr = factory->CreateDecoder(container_of(codec), nullptr, decoder.out())))
    return Reject::kUnsupported;
  if (FAILED(hr = decoder->Initialize(stream.get(), WICDecodeMetadataCacheOnDemand)))
    return reason_of(hr);
  Com<IWICBitmapFrameDecode> source;
  if (FAILED(hr = decoder->GetFrame(0, source.out()))) return reason_of(hr);
  UINT w = 0, h = 0;
  if (FAILED(hr = source->GetSize(&w, &h))) return reason_of(hr);
  if (w != static_cast<UINT>(width) || h != static_cast<UINT>(height)) return Reject::kMalformed;
  WICPixelFormatGUID format{};
  if (FAILED(hr = source->GetPixelFormat(&format))) return reason_of(hr);

  const Native native = native_of(format);
  Frame frame = new_frame(width, height);
  if (native.conversion == Conversion::kByConverter ||
      native.conversion == Conversion::kByConverterOpaque) {
    Com<IWICFormatConverter> converter;
    if (FAILED(hr = factory->CreateFormatConverter(converter.out()))) return reason_of(hr);
    if (FAILED(hr = converter->Initialize(source.get(), GUID_WICPixelFormat32bppBGRA,
                                          WICBitmapDitherTypeNone, nullptr, 0.0,
                                          WICBitmapPaletteTypeCustom)))
      return reason_of(hr);
    const UINT stride = static_cast<UINT>(width) * 4;
    if (FAILED(hr = converter->CopyPixels(nullptr, stride, stride * static_cast<UINT>(height),
                                          reinterpret_cast<BYTE*>(frame.pixels.data()))))
      return reason_of(hr);
    if (native.conversion == Conversion::kByConverterOpaque)
      for (std::uint32_t& p : frame.pixels) p |= 0xFF000000u;
  } else if (FAILED(hr = copy_converted(source.get(), native, frame))) {
    return reason_of(hr);
  }
  return frame;
}

}  // namespace decode::detail::wic
