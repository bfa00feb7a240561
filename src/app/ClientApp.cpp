#include "app/ClientApp.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <future>
#include <iostream>
#include <thread>

#include "app/Autoplay.h"
#include "app/GameMethods.h"
#include "app/GameSetup.h"
#include "art/ArtLibrary.h"
#include "art/mob/MobSoundArt.h"
#include "art/sound/MusicArt.h"
#include "art/sound/SoundArt.h"
#include "automation/AutomationServer.h"
#include "automation/RuntimeMethods.h"
#include "backend/headless/HeadlessSurface.h"
#include "backend/headless/RecordingAudioDevice.h"
#include "backend/sdl/SdlAudioDevice.h"
#include "backend/sdl/SdlEnvironment.h"
#include "backend/sdl/SdlWindow.h"
#include "extensions/DesktopExtensions.h"
#include "game/Main.h"
#include "game/sound/SoundLib.h"
#include "runtime/Runtime.h"
#include "runtime/TextEngine.h"

namespace quintara::app {

namespace {

runtime::PcmBuffer synthesiseBackgroundMusic() {
  return art::synthesiseMusic().at(std::string(game::SoundLib::BACKGROUND_MUSIC.asset));
}

// Set by SIGINT/SIGTERM; the loop ends cleanly (stores flushed) at its next turn.
volatile std::sig_atomic_t stopSignal = 0;
// Written by the handler too, so that a loop asleep on its sources wakes for the signal.
int signalPipe[2] = {-1, -1};

void onStopSignal(int) {
  stopSignal = 1;
  if (signalPipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
  }
}

// How long the virtual-time idle wait sleeps when it has a window to keep responsive.
constexpr int WINDOW_IDLE_MS = 10;
// How long the answer to "quit" may take to leave.
constexpr int QUIT_FLUSH_MS = 1000;
// The machine after the last autoplay spin, in the data directory.
constexpr const char* AUTOPLAY_SCREENSHOT = "autoplay.png";

void fail(const std::string& line) {
  std::cerr << "quintara: " << line << std::endl;
}

}  // namespace

int ClientApp::run() {
  // Fontconfig's set-up (some 10 ms) on a worker while the runtime and the art start.
  std::future<void> fonts = std::async(std::launch::async, runtime::TextEngine::prepareFonts);
  std::error_code ec;
  std::filesystem::create_directories(options_.runtime.dataDir, ec);
  if (ec || !std::filesystem::is_directory(options_.runtime.dataDir)) {
    fail("--data-dir: cannot use " + options_.runtime.dataDir.string() +
         (ec ? ": " + ec.message() : ""));
    return 1;
  }

  std::string setupError;
  const std::optional<GameSetup> setup = GameSetup::from(options_, setupError);
  if (!setup) {
    fail(setupError);
    return 1;
  }

  // Autoplay runs headless on the virtual clock: as fast as the game can go.
  const bool autoplay = options_.autoplaySpins.has_value();
  if (autoplay) {
    options_.runtime.virtualTime = true;
  }
  bool headless = options_.headless || autoplay;
  if (!headless) {
    std::string reason;
    if (!backend::SdlEnvironment::displayAvailable(&reason)) {
      fail("no display (" + reason + "), running headless");
      headless = true;
    }
  }
  if (headless) {
    backend::SdlEnvironment::useDummyVideo();
  }

  // Without an audio output (no sound card, no sound server) the window plays silently on the
  // recorder; the runtime's debug output says so once, when it exists.
  std::string audioNotice;
  runtime::Runtime runtime(
      options_.runtime,
      [headless,
       &audioNotice](const runtime::Clock& clock) -> std::shared_ptr<runtime::AudioDevice> {
        if (!headless) {
          std::string error;
          if (auto device = backend::SdlAudioDevice::open(16, &error)) {
            return device;
          }
          audioNotice = "quintara: no audio output (" + error + "), playing silently";
        }
        return std::make_shared<backend::RecordingAudioDevice>(clock);
      });
  if (!audioNotice.empty()) {
    runtime.debug().write(audioNotice);
  }
  runtime::Loop& loop = runtime.loop();

  std::unique_ptr<backend::SdlWindow> window;
  std::unique_ptr<backend::HeadlessSurface> offscreen;
  if (!headless) {
    std::string error;
    window = backend::SdlWindow::open(
        runtime.stage(), {"Quintara", runtime.stage().stageWidth(), runtime.stage().stageHeight()},
        &error);
    if (!window) {
      fail("cannot open a window (" + error + "), running headless");
    }
  }
  // On the virtual clock, frames run back to back inside advance and waitFor: presenting each
  // would pace the run by the window (5 s of play took 0.8 s instead of milliseconds), so there
  // the window is shown at most at the display's rate in real time, and between requests.
  runtime::RealClock wall;
  runtime::Micros nextPresent = 0;
  runtime::TaskId paceHook;
  if (window) {
    window->setQuitHandler([&loop] { loop.quit(); });
    if (runtime.virtualTime()) {
      runtime.attachDisplay(window.get(), runtime::PresentMode::OnDemand);
      paceHook = loop.addFrameHook([&](runtime::Micros) {
        if (const runtime::Micros now = wall.now(); now >= nextPresent) {
          runtime.presentIfDirty();
          nextPresent = now + loop.frameInterval();
        }
      });
    } else {
      runtime.attachDisplay(window.get(), runtime::PresentMode::EveryFrame);
    }
  } else {
    offscreen = std::make_unique<backend::HeadlessSurface>(runtime.stage().stageWidth(),
                                                           runtime.stage().stageHeight());
    runtime.attachDisplay(offscreen.get(), runtime::PresentMode::OnDemand);
  }

  // The game: the platform's native extensions, its art, then Main on the stage.
  const extensions::DesktopHost host{runtime.loop(), runtime.stores(), runtime.http(),
                                     runtime.stage(), runtime.debug()};
  const auto script =
      extensions::registerDesktopExtensions(runtime.extensions(), host, setup->extensions);
  // The sounds (some 35 ms of synthesis, pure) are made on two workers, the machine's and the
  // mob game's about as long, while the first screen is built (some 20 ms), and registered once
  // it is shown, before the loop runs anything that could play them.
  std::future<game::Main::SoundAssets> synthesised =
      std::async(std::launch::async, [] { return art::synthesiseSounds(); });
  std::future<game::Main::SoundAssets> synthesisedMob =
      std::async(std::launch::async, [] { return art::synthesiseMobSounds(); });
  art::registerArt(runtime.symbols());
  // The background track (some 60 ms of synthesis) is made on a worker once the first screen is
  // shown, rather than on the event thread when the lobby first wants it.
  const auto music = std::make_shared<std::future<runtime::PcmBuffer>>();
  const std::shared_ptr<game::Main> main = game::Main::create(
      setup->game, setup->playingScreen, {},
      [music] { return music->valid() ? music->get() : synthesiseBackgroundMusic(); });
  runtime.stage().addChild(main);
  const auto addSounds = [&main, &synthesised, &synthesisedMob, &music] {
    if (synthesised.valid()) {
      game::Main::SoundAssets sounds = synthesised.get();
      sounds.merge(synthesisedMob.get());
      main->addSounds(std::move(sounds));
      *music = std::async(std::launch::async, synthesiseBackgroundMusic);
    }
  };

  if (autoplay) {
    addSounds();
    // Standard error carries only the reason of a failed run.
    runtime.debug().setSink({});
    std::optional<std::string> failure = Autoplay(runtime, main, *options_.autoplaySpins, std::cout)
                                             .run(options_.runtime.dataDir / AUTOPLAY_SCREENSHOT);
    runtime.attachDisplay(nullptr, runtime::PresentMode::OnDemand);
    runtime.stage().removeChildren();
    runtime.stores().flushAll();
    if (failure) {
      fail("autoplay: " + *failure);
      return 1;
    }
    return 0;
  }

  stopSignal = 0;
  if (::pipe2(signalPipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    signalPipe[0] = signalPipe[1] = -1;
  }
  std::signal(SIGINT, onStopSignal);
  std::signal(SIGTERM, onStopSignal);

  std::unique_ptr<automation::AutomationServer> server;
  std::unique_ptr<automation::RuntimeMethods> methods;
  runtime::TaskId serverSource;
  if (options_.automationPort) {
    std::string error;
    server = automation::AutomationServer::listen(
        static_cast<std::uint16_t>(*options_.automationPort), error);
    if (!server) {
      fail("--automation: " + error);
      return 1;
    }
    methods = std::make_unique<automation::RuntimeMethods>(runtime, [&loop] { loop.quit(); });
    methods->install(*server);
    installGameMethods(*server, script);
    if (!runtime.virtualTime()) {
      runtime::Loop::Wake wake;
      wake.prepare = [&server, &loop](std::vector<pollfd>& fds, runtime::Micros& pollBy) {
        if (const int longest = server->waitSet(fds); longest >= 0) {
          pollBy = std::min(pollBy, loop.now() + runtime::millis(longest));
        }
        return true;
      };
      serverSource = loop.addSource([&server] { server->pollOnce(0); }, {}, std::move(wake));
    }
    std::cout << "quintara ready automation=127.0.0.1:" << server->port() << std::endl;
  }

  if (window) {
    runtime.presentIfDirty();  // the first screen before waiting for the sounds
  }
  addSounds();

  runtime::Loop::Wake signalWake;
  signalWake.prepare = [](std::vector<pollfd>& fds, runtime::Micros&) {
    if (signalPipe[0] >= 0) {
      fds.push_back({signalPipe[0], POLLIN, 0});
    }
    return signalPipe[0] >= 0;
  };
  const runtime::TaskId signalSource = loop.addSource(
      [&loop] {
        char drained[16];
        while (signalPipe[0] >= 0 && ::read(signalPipe[0], drained, sizeof drained) > 0) {
        }
        if (stopSignal != 0) {
          loop.quit();
        }
      },
      {}, std::move(signalWake));

  if (!runtime.virtualTime()) {
    loop.run();
  } else {
    // The loop runs only inside advance and waitFor; in between only the port and the window
    // are looked at.
    if (window) {
      runtime.presentIfDirty();
    }
    while (!loop.quitRequested() && stopSignal == 0) {
      if (server) {
        server->pollOnce(window ? WINDOW_IDLE_MS : -1);
      } else if (window) {
        std::this_thread::sleep_for(std::chrono::milliseconds(WINDOW_IDLE_MS));
      } else {
        ::poll(nullptr, 0, -1);  // nothing can move the clock: wait for a signal
      }
      if (window) {
        window->pumpEvents();
        runtime.presentIfDirty();
      }
    }
  }

  if (server) {
    server->flush(QUIT_FLUSH_MS);
    loop.removeSource(serverSource);
  }
  loop.removeSource(signalSource);
  loop.removeFrameHook(paceHook);
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  for (int& end : signalPipe) {
    if (end >= 0) {
      ::close(end);
      end = -1;
    }
  }
  runtime.attachDisplay(nullptr, runtime::PresentMode::OnDemand);
  methods.reset();
  server.reset();
  window.reset();
  runtime.stage().removeChildren();
  runtime.stores().flushAll();
  return 0;
}

}  // namespace quintara::app
