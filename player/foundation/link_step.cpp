/*
 * Holds the single communication step behind a mutex, and ServeLink runs it whenever
 * LinkThreadFlag is not 1.
 */
#include "player/foundation/link_step.h"

#include <mutex>

std::atomic<uint8_t> LinkThreadFlag{1};

namespace {

std::mutex g_stepMutex;
std::function<void()> g_communicationStep;

}  // namespace

void SetCommunicationStep(std::function<void()> step) {
  std::lock_guard<std::mutex> lock(g_stepMutex);
  g_communicationStep = std::move(step);
}

void ServeLink() {
  if (LinkThreadFlag == 1) return;
  // The step is copied under the lock and run outside it, so the step may itself call
  // SetCommunicationStep without deadlocking.
  std::function<void()> step;
  {
    std::lock_guard<std::mutex> lock(g_stepMutex);
    step = g_communicationStep;
  }
  if (step) step();
}
