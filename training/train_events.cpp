/*
 * Holds the process's one main-window sink behind a mutex that guards setting, clearing and
 * fetching it.
 */
#include "training/train_events.h"

#include <mutex>

namespace qm::training {

namespace {
std::mutex g_mainWindowLock;
std::shared_ptr<ToolOutputSink> g_mainWindow;
}  // namespace

void SetMainWindowSink(std::shared_ptr<ToolOutputSink> sink) {
    std::lock_guard<std::mutex> lock(g_mainWindowLock);
    g_mainWindow = std::move(sink);
}

void ClearMainWindowSink(const ToolOutputSink *sink) {
    std::lock_guard<std::mutex> lock(g_mainWindowLock);
    if (g_mainWindow.get() == sink) g_mainWindow.reset();
}

// Hands out a shared owner, so callers can post without holding the lock.
std::shared_ptr<ToolOutputSink> MainWindowSink() {
    std::lock_guard<std::mutex> lock(g_mainWindowLock);
    return g_mainWindow;
}

}  // namespace qm::training
