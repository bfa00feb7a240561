/*
 * Runs the runtime, a scene and the automation server inside the test process, with a client
 * connected to the server. SetUp builds them in the order of their dependence and TearDown takes
 * them down in reverse.
 */
#include "PortFixture.h"

#include <unistd.h>

#include "automation/NodePath.h"

namespace quintara::testing {

void PortFixture::SetUp() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  dataDir_ = std::filesystem::temp_directory_path() /
             ("quintara-port-" + std::to_string(::getpid()) + "-" + test->name());
  std::filesystem::remove_all(dataDir_);
  std::filesystem::create_directories(dataDir_);
  // Runs before the Runtime is made, so files a test puts here are already in place.
  prepareDataDir(dataDir_);
  runtime::RuntimeOptions options;
  options.virtualTime = true;
  options.dataDir = dataDir_;
  options.seed = 7;
  runtime_ = std::make_unique<runtime::Runtime>(options);
  scene_ = app::PlaceholderScene::create(options.screenWidth, options.screenHeight);
  runtime_->stage().addChild(scene_);
  std::string error;
  server_ = automation::AutomationServer::listen(0, error);
  ASSERT_TRUE(server_) << error;
  methods_ = std::make_unique<automation::RuntimeMethods>(*runtime_, [this] { ++quits_; });
  methods_->install(*server_);
  client_ = connect();
  ASSERT_TRUE(client_->connected());
}

void PortFixture::TearDown() {
  // The methods hold a reference to the runtime, so they must go before it.
  client_.reset();
  methods_.reset();
  server_.reset();
  runtime_.reset();
  std::filesystem::remove_all(dataDir_);
}

runtime::Node& PortFixture::node(const std::string& path) {
  runtime::Node* n = automation::NodePath::resolve(runtime_->stage(), path);
  // The function returns a reference and cannot report a missing node as null.
  if (n == nullptr) {
    throw std::runtime_error("no node " + path);
  }
  return *n;
}

}  // namespace quintara::testing
