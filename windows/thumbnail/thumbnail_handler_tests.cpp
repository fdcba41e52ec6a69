// vistel_thumbnail.dll as Explorer reaches it: registered with the installer's keys, found through
// the file type's ShellEx key, created by COM from its InprocServer32 key, handed a stream and
// asked for thumbnails, whose pixels must be those of wastool.exe thumbnail; and registered for
// one user by regsvr32's entry points, and taken back without a key left.

#include <windows.h>

#include <gtest/gtest.h>
#include <propsys.h>
#include <shlwapi.h>
#include <thumbcache.h>
#include <wrl/client.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "codecs/testing/png_test_support.h"
#include "platform/path_text.h"
#include "platform/testing/program_run.h"
#include "platform/testing/temp_folder.h"
#include "platform/wide_text.h"
#include "raster/testing/same_pixels.h"
#include "sprite/was_reader.h"
#include "windows/thumbnail/thumbnail_handler.h"

using Microsoft::WRL::ComPtr;
namespace fs = std::filesystem;

namespace {

const std::wstring kClasses = L"Software\\Classes\\";
const std::wstring kClassKey = kClasses + L"CLSID\\" + kThumbnailHandlerClassText;

// The DLL beside this program, as the installer puts it beside the programs.
std::wstring HandlerPath() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return (fs::path(std::wstring(path, length)).parent_path() / L"vistel_thumbnail.dll").wstring();
}

void SetText(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& text) {
  ASSERT_EQ(RegSetKeyValueW(root, key.c_str(), name, REG_SZ, text.c_str(),
                            static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
}

std::optional<std::wstring> RegistryText(HKEY root, const std::wstring& key, const wchar_t* name) {
  wchar_t text[MAX_PATH];
  DWORD bytes = sizeof text;
  if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ, nullptr, text, &bytes) != ERROR_SUCCESS)
    return std::nullopt;
  return std::wstring(text);
}

bool KeyExists(HKEY root, const std::wstring& key) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
  RegCloseKey(handle);
  return true;
}

// The class Explorer takes as extension's thumbnail handler: the one the ShellEx key of its file
// type names, else that of the extension itself. (Wine's AssocQueryString looks only at the
// extension.)
std::optional<std::wstring> HandlerClassOf(const wchar_t* extension) {
  std::vector<std::wstring> keys;
  if (const auto type = RegistryText(HKEY_CLASSES_ROOT, extension, nullptr)) keys.push_back(*type);
  keys.push_back(extension);
  for (const std::wstring& key : keys)
    if (auto handler =
            RegistryText(HKEY_CLASSES_ROOT, key + L"\\ShellEx\\" + kThumbnailShellEx, nullptr))
      return handler;
  return std::nullopt;
}

// The handler Explorer would make for a file of extension, created in-process by COM.
ComPtr<IInitializeWithStream> HandlerFor(const wchar_t* extension) {
  const std::optional<std::wstring> text = HandlerClassOf(extension);
  if (!text) {
    ADD_FAILURE() << "no thumbnail handler for " << Utf8Of(extension);
    return nullptr;
  }
  CLSID type{};
  EXPECT_EQ(CLSIDFromString(text->c_str(), &type), S_OK);
  EXPECT_TRUE(type == kThumbnailHandlerClass) << Utf8Of(*text);
  ComPtr<IInitializeWithStream> handler;
  EXPECT_EQ(CoCreateInstance(type, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&handler)), S_OK);
  return handler;
}

// The pixels of a 32-bit DIB section, read as top-down (the comparison with wastool's rows
// shows whether it is).
TRaster32 PixelsOf(HBITMAP bitmap) {
  DIBSECTION section{};
  EXPECT_EQ(GetObjectW(bitmap, sizeof section, &section), static_cast<int>(sizeof section));
  EXPECT_EQ(section.dsBm.bmBitsPixel, 32);
  TRaster32 pixels(section.dsBm.bmWidth, section.dsBm.bmHeight);
  for (int y = 0; y < pixels.Height(); ++y)
    std::memcpy(pixels.ScanLine(y),
                static_cast<const uint8_t*>(section.dsBm.bmBits) + y * section.dsBm.bmWidthBytes,
                4 * static_cast<std::size_t>(pixels.Width()));
  return pixels;
}

// What wastool.exe thumbnail writes for path at size.
TRaster32 WastoolThumbnail(const TTempFolder& temp, const std::string& path, int size) {
  const std::string out = temp.Path("wastool-" + std::to_string(size) + ".png");
  const TProcess run =
      StartProgram(WASTOOL_PATH, {.Args = {"thumbnail", "--size", std::to_string(size), path, out},
                                  .ErrPath = temp.Path("err")});
  EXPECT_EQ(WaitForProgram(run), 0) << codecs_test::ReadText(temp.Path("err"));
  return codecs_test::ReadPng(out);
}

ComPtr<IStream> FileStream(const std::string& path) {
  ComPtr<IStream> stream;
  EXPECT_EQ(SHCreateStreamOnFileEx(WideOf(path).c_str(), STGM_READ | STGM_SHARE_DENY_WRITE,
                                   FILE_ATTRIBUTE_NORMAL, FALSE, nullptr, &stream),
            S_OK);
  return stream;
}

// The handler's thumbnails of the file at path at 256 and 32 pixels are wastool's.
void ExpectWastoolsThumbnails(IInitializeWithStream& handler, const TTempFolder& temp,
                              const std::string& path) {
  ASSERT_EQ(handler.Initialize(FileStream(path).Get(), STGM_READ), S_OK);
  ComPtr<IThumbnailProvider> provider;
  ASSERT_EQ(handler.QueryInterface(IID_PPV_ARGS(&provider)), S_OK);
  for (const UINT size : {256u, 32u}) {
    SCOPED_TRACE(size);
    HBITMAP bitmap = nullptr;
    WTS_ALPHATYPE alpha = WTSAT_UNKNOWN;
    ASSERT_EQ(provider->GetThumbnail(size, &bitmap, &alpha), S_OK);
    EXPECT_EQ(alpha, WTSAT_ARGB);
    EXPECT_TRUE(SamePixels(WastoolThumbnail(temp, path, static_cast<int>(size)), PixelsOf(bitmap)));
    DeleteObject(bitmap);
  }
}

class ThumbnailHandlerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    sample_ = temp_.Path("宝石.was");
    fs::copy_file(fs::path(THUMBNAIL_SAMPLES_DIR) / "gem_8x8.was", PathOf(sample_));
  }
  void TearDown() override { CoUninitialize(); }

  TTempFolder temp_;
  std::string sample_;
};

// The installer's keys, for every user: the handler on Vistel's own file type, which .was
// names, and the class with the DLL's path.
class InstalledHandlerTest : public ThumbnailHandlerTest {
 protected:
  void SetUp() override {
    ThumbnailHandlerTest::SetUp();
    SetText(HKEY_LOCAL_MACHINE, kClasses + L".was", nullptr, kSpriteProgId);
    SetText(HKEY_LOCAL_MACHINE, kClasses + kSpriteProgId + L"\\ShellEx\\" + kThumbnailShellEx,
            nullptr, kThumbnailHandlerClassText);
    SetText(HKEY_LOCAL_MACHINE, kClassKey + L"\\InprocServer32", nullptr, HandlerPath());
    SetText(HKEY_LOCAL_MACHINE, kClassKey + L"\\InprocServer32", L"ThreadingModel", L"Apartment");
  }
  void TearDown() override {
    for (const std::wstring& key : {kClasses + L".was", kClasses + kSpriteProgId, kClassKey})
      RegDeleteTreeW(HKEY_LOCAL_MACHINE, key.c_str());
    ThumbnailHandlerTest::TearDown();
  }
};

TEST_F(InstalledHandlerTest, ExplorersHandlerOfAFileWithAChineseNameDrawsAsWastool) {
  const ComPtr<IInitializeWithStream> handler = HandlerFor(L".was");
  ASSERT_TRUE(handler);
  ExpectWastoolsThumbnails(*handler.Get(), temp_, sample_);
  // A second stream is refused: a handler serves one file.
  EXPECT_EQ(handler->Initialize(FileStream(sample_).Get(), STGM_READ),
            HRESULT_FROM_WIN32(ERROR_ALREADY_INITIALIZED));
}

TEST_F(InstalledHandlerTest, FilesThatDoNotLoadOrDrawNothingGiveEFail) {
  const std::vector<uint8_t> gem =
      codecs_test::ReadBytes(std::string(THUMBNAIL_SAMPLES_DIR) + "/gem_8x8.was");
  const std::vector<uint8_t> blank = [] {
    std::vector<uint8_t> bytes(16 + 512 + 4);
    const uint8_t head[] = {'S', 'P', 12, 0, 1, 0, 1, 0, 8, 0, 8, 0};
    std::memcpy(bytes.data(), head, sizeof head);
    return bytes;  // one slot without an image
  }();
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"cut in half", std::vector<uint8_t>(gem.begin(), gem.begin() + gem.size() / 2)},
      {"cut before the palette", std::vector<uint8_t>(gem.begin(), gem.begin() + 100)},
      {"not a sprite file", {'P', 'K', 3, 4, 20, 0}},
      {"empty", {}},
      {"no drawn pixel", blank},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ComPtr<IInitializeWithStream> handler = HandlerFor(L".was");
    ASSERT_TRUE(handler);
    ComPtr<IStream> stream;
    stream.Attach(SHCreateMemStream(c.bytes.data(), static_cast<UINT>(c.bytes.size())));
    ASSERT_EQ(handler->Initialize(stream.Get(), STGM_READ), S_OK);
    ComPtr<IThumbnailProvider> provider;
    ASSERT_EQ(handler.As(&provider), S_OK);
    HBITMAP bitmap = reinterpret_cast<HBITMAP>(1);
    WTS_ALPHATYPE alpha = WTSAT_ARGB;
    EXPECT_EQ(provider->GetThumbnail(256, &bitmap, &alpha), E_FAIL);
    EXPECT_EQ(bitmap, nullptr);
  }
}

// A stream that says it holds size bytes and counts the reads asked of it.
class TSizedStream final : public IStream {
 public:
  explicit TSizedStream(ULONGLONG size) : size_(size) {}
  int Reads = 0;

  IFACEMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (iid != __uuidof(IUnknown) && iid != __uuidof(IStream) &&
        iid != __uuidof(ISequentialStream)) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = static_cast<IStream*>(this);
    return S_OK;
  }
  IFACEMETHODIMP_(ULONG) AddRef() override { return 1; }
  IFACEMETHODIMP_(ULONG) Release() override { return 1; }
  IFACEMETHODIMP Read(void*, ULONG, ULONG* got) override {
    ++Reads;
    *got = 0;
    return S_FALSE;
  }
  IFACEMETHODIMP Stat(STATSTG* stat, DWORD) override {
    *stat = {};
    stat->cbSize.QuadPart = size_;
    return S_OK;
  }
  IFACEMETHODIMP Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
  IFACEMETHODIMP Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  IFACEMETHODIMP SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
  IFACEMETHODIMP CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  IFACEMETHODIMP Commit(DWORD) override { return E_NOTIMPL; }
  IFACEMETHODIMP Revert() override { return E_NOTIMPL; }
  IFACEMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  IFACEMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  IFACEMETHODIMP Clone(IStream**) override { return E_NOTIMPL; }

 private:
  ULONGLONG size_;
};

TEST_F(InstalledHandlerTest, AStreamLargerThanALoadTakesIsRefusedUnread) {
  TSizedStream huge(ULONGLONG{kMaxWasFileSize} + 1);
  const ComPtr<IInitializeWithStream> handler = HandlerFor(L".was");
  ASSERT_TRUE(handler);
  EXPECT_EQ(handler->Initialize(&huge, STGM_READ), E_FAIL);
  EXPECT_EQ(huge.Reads, 0);
  ComPtr<IThumbnailProvider> provider;
  ASSERT_EQ(handler.As(&provider), S_OK);
  HBITMAP bitmap = nullptr;
  WTS_ALPHATYPE alpha{};
  EXPECT_EQ(provider->GetThumbnail(256, &bitmap, &alpha), E_UNEXPECTED);
}

using RegisteredForOneUserTest = ThumbnailHandlerTest;

// An entry point of the DLL without arguments.
using TEntry = HRESULT(WINAPI*)();
TEntry EntryOf(HMODULE dll, const char* name) {
  return reinterpret_cast<TEntry>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
}

TEST_F(RegisteredForOneUserTest, RegsvrRegistersEveryExtensionAndTakesBackEveryKey) {
  // Another program's file type for .tcp, which stays as it was.
  SetText(HKEY_CURRENT_USER, kClasses + L".tcp", nullptr, L"Other.Program");
  const bool classesKept = KeyExists(HKEY_CURRENT_USER, kClasses + L"CLSID");
  // As regsvr32 calls them.
  HMODULE dll = LoadLibraryW(HandlerPath().c_str());
  ASSERT_TRUE(dll);
  const TEntry registerServer = EntryOf(dll, "DllRegisterServer");
  const TEntry unregisterServer = EntryOf(dll, "DllUnregisterServer");
  const TEntry canUnload = EntryOf(dll, "DllCanUnloadNow");
  ASSERT_TRUE(registerServer && unregisterServer && canUnload);

  ASSERT_EQ(registerServer(), S_OK);
  const std::wstring server = kClassKey + L"\\InprocServer32";
  EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, server, nullptr), HandlerPath());
  EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, server, L"ThreadingModel"), L"Apartment");
  for (const wchar_t* extension : kSpriteExtensions)
    EXPECT_EQ(RegistryText(HKEY_CURRENT_USER,
                           kClasses + extension + L"\\ShellEx\\" + kThumbnailShellEx, nullptr),
              kThumbnailHandlerClassText)
        << Utf8Of(extension);
  // Windows' COM finds the class among the user's keys; Wine's reads only the machine's, so the
  // handler is made here as COM makes it, from the DLL that InprocServer32 names.
  const auto getClassObject = reinterpret_cast<HRESULT(WINAPI*)(REFCLSID, REFIID, void**)>(
      reinterpret_cast<void*>(GetProcAddress(dll, "DllGetClassObject")));
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(getClassObject(kThumbnailHandlerClass, IID_PPV_ARGS(&factory)), S_OK);
  ComPtr<IInitializeWithStream> handler;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_PPV_ARGS(&handler)), S_OK);
  factory.Reset();
  ExpectWastoolsThumbnails(*handler.Get(), temp_, sample_);

  ASSERT_EQ(unregisterServer(), S_OK);
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kClassKey));
  EXPECT_EQ(KeyExists(HKEY_CURRENT_USER, kClasses + L"CLSID"), classesKept);
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kClasses + L".was"));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kClasses + L".wap"));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kClasses + L".tcp\\ShellEx"));
  EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, kClasses + L".tcp", nullptr), L"Other.Program");
  RegDeleteTreeW(HKEY_CURRENT_USER, (kClasses + L".tcp").c_str());

  // The DLL may go once the last handler is released.
  EXPECT_EQ(canUnload(), S_FALSE);
  handler.Reset();
  EXPECT_EQ(canUnload(), S_OK);
  FreeLibrary(dll);
}

}  // namespace
