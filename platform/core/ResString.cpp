/*
 * Answers a resource string through the installed loader, or with its built-in text while the
 * shared atomic pointer is null.
 */
#include "platform/core/ResString.h"

#include <atomic>

namespace {
std::atomic<ResStringLoader> g_loader{nullptr};
}

String LoadResString(const ResString& r) {
  if (ResStringLoader l = g_loader.load(std::memory_order_acquire)) return l(r);
  return String(r.Texte);
}

ResStringLoader SetResStringLoader(ResStringLoader loader) {
  return g_loader.exchange(loader, std::memory_order_acq_rel);
}
