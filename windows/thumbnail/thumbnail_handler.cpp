// vistel_thumbnail.dll: Explorer's thumbnail handler for sprite files, an in-process COM server
// of apartment threading. Explorer hands it the file as a stream (IInitializeWithStream), which
// it reads into memory up to the size a load accepts, and asks for a thumbnail of a size
// (IThumbnailProvider), which it makes as wastool thumbnail does. No exception leaves the DLL:
// every method answers with an HRESULT.

#include <windows.h>

#include <propsys.h>
#include <thumbcache.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "sprite/was_reader.h"
#include "thumbnail/thumbnail.h"
#include "windows/thumbnail/module.h"
#include "windows/thumbnail/thumbnail_handler.h"

namespace {

// The file's bytes, read to the end; nothing for a stream that fails or holds more than a load
// accepts, which is refused before it is read when the stream tells its size.
std::optional<std::vector<uint8_t>> ReadStream(IStream& stream) {
  STATSTG stat{};
  if (SUCCEEDED(stream.Stat(&stat, STATFLAG_NONAME)) && stat.cbSize.QuadPart > kMaxWasFileSize)
    return std::nullopt;
  std::vector<uint8_t> bytes;
  bytes.reserve(
      static_cast<std::size_t>(std::min<ULONGLONG>(stat.cbSize.QuadPart, kMaxWasFileSize)));
  std::vector<uint8_t> chunk(1 << 16);
  for (;;) {
    ULONG got = 0;
    const HRESULT result = stream.Read(chunk.data(), static_cast<ULONG>(chunk.size()), &got);
    if (FAILED(result)) return std::nullopt;
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
    if (bytes.size() > kMaxWasFileSize) return std::nullopt;
    if (result == S_FALSE || got == 0) return bytes;
  }
}

// The thumbnail as a 32-bit DIB section, top-down, blue, green, red and alpha not premultiplied:
// Explorer takes a WTSAT_ARGB bitmap as straight alpha, as Microsoft's own thumbnail handler
// sample gives it (WIC's 32bppBGRA), and premultiplies it itself when it draws; premultiplied
// pixels would come out darker at every soft edge. The bytes are also those of wastool's PNG.
HBITMAP BitmapOf(const TRaster32& thumbnail) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = thumbnail.Width();
  info.bmiHeader.biHeight = -thumbnail.Height();  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return nullptr;
  // 32-bit rows take no padding, in the DIB as in the raster.
  const std::size_t rowBytes = 4 * static_cast<std::size_t>(thumbnail.Width());
  for (int y = 0; y < thumbnail.Height(); ++y)
    std::memcpy(static_cast<uint8_t*>(bits) + y * rowBytes, thumbnail.ScanLine(y), rowBytes);
  return bitmap;
}

class TThumbnailHandler final : public IInitializeWithStream, public IThumbnailProvider {
 public:
  TThumbnailHandler() { ModuleObjects(+1); }
  ~TThumbnailHandler() { ModuleObjects(-1); }
  TThumbnailHandler(const TThumbnailHandler&) = delete;
  TThumbnailHandler& operator=(const TThumbnailHandler&) = delete;

  IFACEMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == __uuidof(IUnknown) || iid == __uuidof(IInitializeWithStream)) {
      *object = static_cast<IInitializeWithStream*>(this);
    } else if (iid == __uuidof(IThumbnailProvider)) {
      *object = static_cast<IThumbnailProvider*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  IFACEMETHODIMP_(ULONG) AddRef() override { return ++references_; }
  IFACEMETHODIMP_(ULONG) Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  IFACEMETHODIMP Initialize(IStream* stream, DWORD) override {
    if (!stream) return E_INVALIDARG;
    if (bytes_) return HRESULT_FROM_WIN32(ERROR_ALREADY_INITIALIZED);
    try {
      bytes_ = ReadStream(*stream);
      return bytes_ ? S_OK : E_FAIL;
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    } catch (...) {
      return E_FAIL;
    }
  }

  IFACEMETHODIMP GetThumbnail(UINT size, HBITMAP* bitmap, WTS_ALPHATYPE* alpha) override {
    if (!bitmap || !alpha) return E_POINTER;
    *bitmap = nullptr;
    *alpha = WTSAT_UNKNOWN;
    if (!bytes_) return E_UNEXPECTED;
    if (size == 0) return E_INVALIDARG;
    try {
      const TRaster32 thumbnail =
          SpriteThumbnail(*bytes_, static_cast<int>(std::min<UINT>(size, kMaxThumbnailSize)));
      *bitmap = BitmapOf(thumbnail);
      if (!*bitmap) return E_OUTOFMEMORY;
      *alpha = WTSAT_ARGB;
      return S_OK;
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    } catch (...) {
      // A file that does not load, or has no drawn pixel.
      return E_FAIL;
    }
  }

 private:
  std::atomic<ULONG> references_{1};
  std::optional<std::vector<uint8_t>> bytes_;
};

// The one factory of the handler's class, living as long as the DLL.
class THandlerFactory final : public IClassFactory {
 public:
  IFACEMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid != __uuidof(IUnknown) && iid != __uuidof(IClassFactory)) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  IFACEMETHODIMP_(ULONG) AddRef() override { return 2; }
  IFACEMETHODIMP_(ULONG) Release() override { return 1; }

  IFACEMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    auto* handler = new (std::nothrow) TThumbnailHandler;
    if (!handler) return E_OUTOFMEMORY;
    const HRESULT result = handler->QueryInterface(iid, object);
    handler->Release();
    return result;
  }
  IFACEMETHODIMP LockServer(BOOL lock) override {
    ModuleObjects(lock ? +1 : -1);
    return S_OK;
  }
};

THandlerFactory gFactory;

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    SetModuleInstance(instance);
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID type, REFIID iid, LPVOID* object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (type != kThumbnailHandlerClass) return CLASS_E_CLASSNOTAVAILABLE;
  return gFactory.QueryInterface(iid, object);
}

STDAPI DllCanUnloadNow() { return ModuleObjects(0) == 0 ? S_OK : S_FALSE; }
