// regsvr32's registration, for the portable program: for the user alone, so that no
// administrator is needed, the handler's class with this DLL's path, and the handler of each
// sprite extension. The installer registers the handler for every user on Vistel's own file
// type instead (thumbnail.nsh); the two do not meet.

#include <windows.h>

#include <olectl.h>
#include <shlobj.h>

#include <string>

#include "windows/thumbnail/module.h"
#include "windows/thumbnail/thumbnail_handler.h"

namespace {

const std::wstring kClasses = L"Software\\Classes\\";
const std::wstring kClassKey = kClasses + L"CLSID\\" + kThumbnailHandlerClassText;

std::wstring ExtensionKey(const wchar_t* extension) { return kClasses + extension; }
std::wstring HandlerKey(const wchar_t* extension) {
  return ExtensionKey(extension) + L"\\ShellEx\\" + kThumbnailShellEx;
}

// Sets value name (the key's default for nullptr) of the user's key to text, making the key.
bool SetText(const std::wstring& key, const wchar_t* name, const std::wstring& text) {
  HKEY handle = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                      &handle, nullptr) != ERROR_SUCCESS)
    return false;
  const auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
  const LSTATUS status =
      RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), bytes);
  RegCloseKey(handle);
  return status == ERROR_SUCCESS;
}

// Removes the user's key when it holds neither a key nor a value.
void RemoveIfEmpty(const std::wstring& key) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return;
  DWORD keys = 0, values = 0;
  const LSTATUS status = RegQueryInfoKeyW(handle, nullptr, nullptr, nullptr, &keys, nullptr,
                                          nullptr, &values, nullptr, nullptr, nullptr, nullptr);
  RegCloseKey(handle);
  if (status == ERROR_SUCCESS && keys == 0 && values == 0)
    RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
}

}  // namespace

STDAPI DllUnregisterServer() {
  RegDeleteTreeW(HKEY_CURRENT_USER, kClassKey.c_str());
  RemoveIfEmpty(kClasses + L"CLSID");
  for (const wchar_t* extension : kSpriteExtensions) {
    RegDeleteTreeW(HKEY_CURRENT_USER, HandlerKey(extension).c_str());
    RemoveIfEmpty(ExtensionKey(extension) + L"\\ShellEx");
    RemoveIfEmpty(ExtensionKey(extension));
  }
  SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
  return S_OK;
}

STDAPI DllRegisterServer() {
  const std::wstring path = ModulePath();
  bool written = !path.empty() && SetText(kClassKey, nullptr, L"Vistel 精灵缩略图") &&
                 SetText(kClassKey + L"\\InprocServer32", nullptr, path) &&
                 SetText(kClassKey + L"\\InprocServer32", L"ThreadingModel", L"Apartment");
  for (const wchar_t* extension : kSpriteExtensions)
    written = written && SetText(HandlerKey(extension), nullptr, kThumbnailHandlerClassText);
  if (!written) {
    DllUnregisterServer();
    return SELFREG_E_CLASS;
  }
  SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
  return S_OK;
}
