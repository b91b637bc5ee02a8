// Another process on the change signal, driven by the data tests.
//   ChangeSignalProbe observe   prints "ready", then "changed" for each signal
//                               (run on its main thread); when its input
//                               closes it prints "count <n>" and exits
//   ChangeSignalProbe post      posts one signal and prints "posted"

#include <atomic>
#include <chrono>
#include <iostream>
#include <string>
#include <thread>

#include "data/DatabaseChangeNotifier.h"
#include "data/DatabaseChangeObserver.h"
#include "data/RunLoop.h"

int main(int argc, char** argv) {
  using namespace tarnwick;
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "post") {
    DatabaseChangeNotifier::postChange();
    std::cout << "posted" << std::endl;
    return 0;
  }
  if (mode != "observe") {
    std::cout << "usage: ChangeSignalProbe observe | post" << std::endl;
    return 2;
  }
  RunLoop loop;
  int count = 0;
  DatabaseChangeObserver observer(
      [&] {
        ++count;
        std::cout << (loop.isLoopThread() ? "changed" : "changed off the main thread") << std::endl;
      },
      loop.dispatcher());
  std::atomic<bool> inputClosed{false};
  std::thread input([&] {
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    inputClosed = true;
    loop.post([] {});
  });
  std::cout << "ready" << std::endl;
  loop.runUntil([&] { return inputClosed.load(); }, std::chrono::minutes(5));
  input.join();
  std::cout << "count " << count << std::endl;
  return 0;
}
