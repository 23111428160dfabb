/*
 * Keeps one process-wide callback in an atomic, so that it can be set, read and called from
 * different threads.
 */
#include "Messagepump.h"

#include <atomic>

namespace {
std::atomic<TProcessMessagesHook> g_Hook{nullptr};
}

void SetProcessMessagesHook(TProcessMessagesHook hook) {
    g_Hook.store(hook);
}

TProcessMessagesHook GetProcessMessagesHook() {
    return g_Hook.load();
}

void ProcessMessages() {
    if (TProcessMessagesHook hook = g_Hook.load()) hook();
}
