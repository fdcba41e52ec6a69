#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "ui/testing/modal_answerer.h"
#include "viewer/MainForm.h"
#include "viewer/about.h"
#include "viewer/desktop_shell.h"
#include "viewer/global.h"
#include "viewer/viewer_session.h"

// Start-up as the program does it: the viewer session with the desktop shell, then the main
// window shown; the end too. Modal windows are answered from answerer_; one without an answer
// fails.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A sprite of 4 x 4 opaque images; frame f of every sprite uses palette index f + 1.
  std::string WriteSprite(const std::string& name, int sprites, int frames);
  std::string WriteFile(const std::string& name, const std::string& bytes);

  QTemporaryDir folder_;
  TModalAnswerer answerer_;
  TDesktopShell shell_;
  std::unique_ptr<TViewerSession> session_;
};
