#pragma once

// The names of vistel_thumbnail.dll's thumbnail handler, by which Explorer finds it and a
// registration writes it down.

#include <guiddef.h>

// The handler's class, {1e05748c-bc18-4d3c-948a-999824265782}.
inline constexpr GUID kThumbnailHandlerClass = {
    0x1e05748c, 0xbc18, 0x4d3c, {0x94, 0x8a, 0x99, 0x98, 0x24, 0x26, 0x57, 0x82}};
inline constexpr wchar_t kThumbnailHandlerClassText[] = L"{1e05748c-bc18-4d3c-948a-999824265782}";

// The key below a file type's ShellEx that names its thumbnail handler: the IID of
// IThumbnailProvider.
inline constexpr wchar_t kThumbnailShellEx[] = L"{e357fccd-a995-4576-b01f-234630154e96}";

// Vistel's own file type, which the installer registers, and the extensions it claims; a
// registration by regsvr32 (one user, for the portable program) names the extensions instead.
inline constexpr wchar_t kSpriteProgId[] = L"Vistel.Sprite";
inline constexpr const wchar_t* kSpriteExtensions[] = {L".was", L".wap", L".tcp"};
