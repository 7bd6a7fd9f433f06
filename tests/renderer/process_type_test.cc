// Process-type selection from the command line, and the exit status of the helper's entry.
#include <gtest/gtest.h>

#include <vector>

#include "client_app.h"
#include "main.h"

namespace {

using client::ClientApp;
using client::ProcessType;

struct Row {
  std::vector<const char*> argv;
  ProcessType expected;
};

// Only an exact `--type=renderer` picks the renderer. A change of letter case, a blank or another
// value gives Other, and no type switch gives Browser. After "--" an argument no longer counts as
// a switch.
const Row kRows[] = {
    {{"quorvane-helper"}, ProcessType::Browser},
    {{"quorvane-helper", "--other=renderer"}, ProcessType::Browser},
    {{"quorvane-helper", "--type=renderer"}, ProcessType::Renderer},
    {{"quorvane-helper", "--lang=en", "--type=renderer", "page"}, ProcessType::Renderer},
    {{"quorvane-helper", "--type=Renderer"}, ProcessType::Other},
    {{"quorvane-helper", "--type=renderer "}, ProcessType::Other},
    {{"quorvane-helper", "--type= renderer"}, ProcessType::Other},
    {{"quorvane-helper", "--type="}, ProcessType::Other},
    {{"quorvane-helper", "--type"}, ProcessType::Other},
    {{"quorvane-helper", "--type=gpu-process"}, ProcessType::Other},
    {{"quorvane-helper", "--", "--type=renderer"}, ProcessType::Browser},
};

TEST(GetProcessType, FollowsTheTypeSwitch) {
  for (const Row& row : kRows) {
    CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
    command_line->InitFromArgv(static_cast<int>(row.argv.size()), row.argv.data());
    std::string joined;
    for (const char* arg : row.argv) joined += std::string(arg) + " ";
    // `joined` prints the failing row's argv.
    EXPECT_EQ(ClientApp::GetProcessType(command_line), row.expected) << joined;
  }
}

TEST(RunMain, ReturnsTheEngineAnswerForABrowserCommandLine) {
  char program[] = "quorvane-helper";
  char* argv[] = {program, nullptr};
  // An argv with no type switch is a browser command line, and -1 is the answer expected back for
  // it.
  EXPECT_EQ(client::RunMain(1, argv), -1);
}

}  // namespace
