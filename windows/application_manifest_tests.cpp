// The application manifest of each program, as Windows reads it from the built file to make the
// program's activation context: paths beyond MAX_PATH, Windows 10 and 11, the common controls
// of version 6, and no DPI awareness of its own (Qt sets it at start).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/wide_text.h"

namespace {

constexpr GUID kWindows10{
    0x8e0f7a12, 0xbfb3, 0x4fe8, {0xb9, 0xa5, 0x48, 0xfd, 0x50, 0xa1, 0x5a, 0x9a}};
constexpr wchar_t kSettings2005[] = L"http://schemas.microsoft.com/SMI/2005/WindowsSettings";
constexpr wchar_t kSettings2016[] = L"http://schemas.microsoft.com/SMI/2016/WindowsSettings";

// The answer to CompatibilityInformationInActivationContext as Windows 10 gives it: each element
// ends with the highest version tested, which mingw-w64's header does not know yet.
struct TCompatibilityElement {
  GUID Id;
  ACTCTX_COMPATIBILITY_ELEMENT_TYPE Type;
  ULONGLONG MaxVersionTested;
};
struct TCompatibility {
  DWORD ElementCount;
  TCompatibilityElement Elements[1];
};

// The activation context that Windows makes from the manifest of program at its start.
class TProgramContext {
 public:
  explicit TProgramContext(const std::string& program) {
    const std::wstring path = WideOf(program);
    ACTCTXW request{};
    request.cbSize = sizeof(request);
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = path.c_str();
    request.lpResourceName = reinterpret_cast<LPCWSTR>(CREATEPROCESS_MANIFEST_RESOURCE_ID);
    context_ = CreateActCtxW(&request);
  }
  ~TProgramContext() {
    if (Made()) ReleaseActCtx(context_);
  }
  TProgramContext(const TProgramContext&) = delete;
  TProgramContext& operator=(const TProgramContext&) = delete;

  bool Made() const { return context_ != INVALID_HANDLE_VALUE; }

  // The value of a windowsSettings element, or "-" where the manifest has none.
  std::wstring Setting(const wchar_t* space, const wchar_t* name) const {
    wchar_t value[64] = {};
    SIZE_T written = 0;
    if (!QueryActCtxSettingsW(0, context_, space, name, value, std::size(value), &written))
      return L"-";
    return value;
  }

  bool Supports(const GUID& system) const {
    const std::vector<BYTE> bytes = Query(CompatibilityInformationInActivationContext, nullptr);
    if (bytes.size() < sizeof(TCompatibility)) return false;
    TCompatibility head;
    std::memcpy(&head, bytes.data(), sizeof(head));
    const std::size_t count = head.ElementCount;
    EXPECT_EQ(bytes.size(),
              offsetof(TCompatibility, Elements) + count * sizeof(TCompatibilityElement))
        << "an answer of another layout";
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t at = offsetof(TCompatibility, Elements) + i * sizeof(TCompatibilityElement);
      if (at + sizeof(TCompatibilityElement) > bytes.size()) break;
      TCompatibilityElement element;
      std::memcpy(&element, bytes.data() + at, sizeof(element));
      if (element.Type == ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS && IsEqualGUID(element.Id, system))
        return true;
    }
    return false;
  }

  // The identities of the assemblies the program depends on ("Name,version=..." and the like).
  std::vector<std::wstring> Dependencies() const {
    const std::vector<BYTE> bytes = Query(ActivationContextDetailedInformation, nullptr);
    const auto* whole =
        reinterpret_cast<const ACTIVATION_CONTEXT_DETAILED_INFORMATION*>(bytes.data());
    std::vector<std::wstring> identities;
    if (!whole) return identities;
    // Assembly 1 is the program itself.
    for (DWORD index = 2; index <= whole->ulAssemblyCount; ++index) {
      const std::vector<BYTE> item = Query(AssemblyDetailedInformationInActivationContext, &index);
      const auto* assembly =
          reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(item.data());
      if (assembly && assembly->lpAssemblyEncodedAssemblyIdentity)
        identities.emplace_back(assembly->lpAssemblyEncodedAssemblyIdentity);
    }
    return identities;
  }

 private:
  // The bytes of an answer of QueryActCtxW, empty when it has none.
  std::vector<BYTE> Query(ULONG what, void* item) const {
    SIZE_T size = 0;
    QueryActCtxW(0, context_, item, what, nullptr, 0, &size);
    std::vector<BYTE> bytes(size);
    if (size == 0 || !QueryActCtxW(0, context_, item, what, bytes.data(), size, &size)) return {};
    return bytes;
  }

  HANDLE context_ = INVALID_HANDLE_VALUE;
};

void ExpectSettings(const std::string& program) {
  const TProgramContext context(ProgramFolder() + program);
  ASSERT_TRUE(context.Made()) << "no manifest that Windows takes, error " << GetLastError();
  EXPECT_EQ(context.Setting(kSettings2016, L"longPathAware"), L"true");
  EXPECT_TRUE(context.Supports(kWindows10)) << "Windows 10 and 11 not named";
  bool commonControls6 = false;
  for (const std::wstring& identity : context.Dependencies())
    commonControls6 |= identity.starts_with(L"Microsoft.Windows.Common-Controls,") &&
                       identity.find(L"version=\"6.") != std::wstring::npos;
  EXPECT_TRUE(commonControls6) << "no dependency on the common controls of version 6";
  // Qt sets the process's DPI awareness itself and warns when a manifest has set it.
  EXPECT_EQ(context.Setting(kSettings2005, L"dpiAware"), L"-");
  EXPECT_EQ(context.Setting(kSettings2016, L"dpiAwareness"), L"-");
}

TEST(ApplicationManifest, EachProgramHasTheSettingsWindowsReads) {
  for (const char* program : {VIEWER_FILE, TOOL_FILE}) {
    SCOPED_TRACE(program);
    ExpectSettings(program);
  }
}

}  // namespace
