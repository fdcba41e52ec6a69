// What Windows shows a user of the installed package, for the installer check under Wine
// (scripts/windows/check-installer.sh); prints UTF-8 lines NAME=VALUE, or a dialog's controls:
//   package_probe shortcut LINK  a shortcut's target, arguments, working folder and icon, as the
//                                shell resolves them, and whether the target exists
//   package_probe version FILE   a program's version information, as Explorer shows it
//   package_probe dialog         the dialog in front (an installer page, a message box): its title,
//                                then "ID CLASS [x] TEXT" for each visible control
//   package_probe press ID       presses the button ID of the dialog in front, if it can be
// Fails (status 1) saying why when there is no such thing.
#include <fcntl.h>
#include <io.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
  return bytes;
}

void Print(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

void PrintValue(const char* name, const std::wstring& value) {
  Print(std::string(name) + "=" + Utf8(value));
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "package_probe: %s\n", why.c_str());
  return 1;
}

int Shortcut(const std::wstring& path) {
  if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return Fail("no COM");
  IShellLinkW* link = nullptr;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
    return Fail("no shell link object");
  IPersistFile* file = nullptr;
  if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) ||
      FAILED(file->Load(path.c_str(), STGM_READ)))
    return Fail("cannot read the shortcut " + Utf8(path));
  std::wstring target(MAX_PATH, L'\0');
  std::wstring arguments(INFOTIPSIZE, L'\0');
  std::wstring folder(MAX_PATH, L'\0');
  std::wstring icon(MAX_PATH, L'\0');
  int icon_index = 0;
  link->GetPath(target.data(), MAX_PATH, nullptr, 0);
  link->GetArguments(arguments.data(), INFOTIPSIZE);
  link->GetWorkingDirectory(folder.data(), MAX_PATH);
  link->GetIconLocation(icon.data(), MAX_PATH, &icon_index);
  for (std::wstring* text : {&target, &arguments, &folder, &icon})
    text->resize(wcslen(text->c_str()));
  // A shortcut without an icon of its own shows its target's first.
  const std::wstring shown = icon.empty() ? target : icon;
  UINT icons = ::ExtractIconExW(shown.c_str(), -1, nullptr, nullptr, 0);
  if (icons == UINT_MAX) icons = 0;  // no such file
  PrintValue("target", target);
  PrintValue("exists",
             ::GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES ? L"no" : L"yes");
  PrintValue("arguments", arguments);
  PrintValue("folder", folder);
  PrintValue("icon", shown + L"," + std::to_wstring(icon.empty() ? 0 : icon_index));
  PrintValue("icons", std::to_wstring(icons));
  file->Release();
  link->Release();
  return 0;
}

int Version(const std::wstring& path) {
  DWORD unused = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &unused);
  std::vector<BYTE> data(size);
  if (size == 0 || !::GetFileVersionInfoW(path.c_str(), 0, size, data.data()))
    return Fail("no version information in " + Utf8(path));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (::VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed)
    PrintValue("fixed", std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L"." +
                            std::to_wstring(LOWORD(fixed->dwFileVersionMS)) + L"." +
                            std::to_wstring(HIWORD(fixed->dwFileVersionLS)) + L"." +
                            std::to_wstring(LOWORD(fixed->dwFileVersionLS)));
  struct Translation {
    WORD language;
    WORD code_page;
  }* translation = nullptr;
  if (!::VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translation), &length) ||
      length < sizeof(Translation))
    return Fail("no translation in the version information of " + Utf8(path));
  wchar_t block[32];
  swprintf(block, 32, L"\\StringFileInfo\\%04x%04x\\", translation->language,
           translation->code_page);
  PrintValue("language", std::to_wstring(translation->language));
  for (const wchar_t* name : {L"ProductName", L"ProductVersion", L"FileVersion", L"FileDescription",
                              L"CompanyName", L"LegalCopyright"}) {
    wchar_t* value = nullptr;
    if (::VerQueryValueW(data.data(), (std::wstring(block) + name).c_str(),
                         reinterpret_cast<void**>(&value), &length) &&
        value)
      PrintValue(Utf8(name).c_str(), value);
  }
  return 0;
}

// The dialog in front: the first visible and enabled top-level window of the dialog class (a
// dialog showing a message box of its own is disabled meanwhile).
HWND FrontDialog() {
  HWND found = nullptr;
  ::EnumWindows(
      [](HWND window, LPARAM result) -> BOOL {
        wchar_t kind[16] = {};
        ::GetClassNameW(window, kind, 16);
        if (std::wstring(kind) != L"#32770" || !::IsWindowVisible(window) ||
            !::IsWindowEnabled(window))
          return TRUE;
        *reinterpret_cast<HWND*>(result) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

std::wstring TextOf(HWND window) {
  std::wstring text(1024, L'\0');
  DWORD_PTR length = 0;
  ::SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                        SMTO_ABORTIFHUNG, 2000, &length);
  text.resize(length);
  for (wchar_t& c : text)
    if (c == L'\r' || c == L'\n') c = L' ';
  return text;
}

int Dialog() {
  const HWND dialog = FrontDialog();
  if (!dialog) return Fail("no dialog in front");
  PrintValue("title", TextOf(dialog));
  ::EnumChildWindows(
      dialog,
      [](HWND control, LPARAM) -> BOOL {
        if (!::IsWindowVisible(control)) return TRUE;
        wchar_t kind[32] = {};
        ::GetClassNameW(control, kind, 32);
        std::wstring line = std::to_wstring(::GetDlgCtrlID(control)) + L" " + kind + L" ";
        const LONG style = ::GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK;
        if (std::wstring(kind) == L"Button" && (style == BS_CHECKBOX || style == BS_AUTOCHECKBOX))
          line += ::SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? L"[x] " : L"[ ] ";
        Print(Utf8(line + TextOf(control)));
        return TRUE;
      },
      0);
  return 0;
}

int Press(int id) {
  const HWND dialog = FrontDialog();
  if (!dialog) return Fail("no dialog in front");
  const HWND button = ::GetDlgItem(dialog, id);
  if (!button) return Fail("the dialog in front has no button " + std::to_string(id));
  if (!::IsWindowVisible(button) || !::IsWindowEnabled(button))
    return Fail("the button " + std::to_string(id) + " cannot be pressed now");
  // Posted, as a click is: the press may open a dialog of its own.
  ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
  return 0;
}

}  // namespace

int main() {
  _setmode(_fileno(stdout), _O_BINARY);
  int count = 0;
  wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  const std::vector<std::wstring> words(arguments + 1, arguments + count);
  if (words.size() == 2 && words[0] == L"shortcut") return Shortcut(words[1]);
  if (words.size() == 2 && words[0] == L"version") return Version(words[1]);
  if (words.size() == 1 && words[0] == L"dialog") return Dialog();
  if (words.size() == 2 && words[0] == L"press") return Press(std::stoi(words[1]));
  return Fail("usage: package_probe shortcut LINK | version FILE | dialog | press ID");
}
