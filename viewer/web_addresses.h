#pragma once

#include <string_view>

// Web addresses opened with the desktop's default browser.
// The tutorial's page, opened where the program's own guide is not found (TutorialAddress).
inline constexpr char kTutorialAddress[] = "https://vistel.example.org/tutorial.html";
inline constexpr char kBlogAddress[] = "https://zemba.example.org/";
// Shown and opened by the About window: the same web log.
inline constexpr char kAboutBlogAddress[] = "https://zemba.example.org/";
static_assert(std::string_view(kAboutBlogAddress) == kBlogAddress);
