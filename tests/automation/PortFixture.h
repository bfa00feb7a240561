#pragma once
// The client as the port sees it, in one process and one thread: a runtime on a virtual clock
// with the placeholder scene, the port on a free loopback port, and a client whose waits pump
// the server (the loop runs only inside advance and waitFor, as in the client).

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "RpcClient.h"
#include "app/PlaceholderScene.h"
#include "automation/AutomationServer.h"
#include "automation/RuntimeMethods.h"
#include "runtime/Runtime.h"

namespace quintara::testing {

class PortFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Files a test puts in the data directory before the runtime starts.
  virtual void prepareDataDir(const std::filesystem::path&) {}
  // Runs the server once, as the client's idle wait does.
  void pump() { server_->pollOnce(10); }
  std::unique_ptr<RpcClient> connect() {
    return std::make_unique<RpcClient>(server_->port(), [this] { pump(); });
  }
  runtime::Node& node(const std::string& path);

  std::filesystem::path dataDir_;
  std::unique_ptr<runtime::Runtime> runtime_;
  std::shared_ptr<app::PlaceholderScene> scene_;
  std::unique_ptr<automation::AutomationServer> server_;
  std::unique_ptr<automation::RuntimeMethods> methods_;
  std::unique_ptr<RpcClient> client_;
  int quits_ = 0;
};

}  // namespace quintara::testing
