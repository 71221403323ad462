#include "application/services/ApresPremierAffichage.h"

#include <mutex>
#include <utility>
#include <vector>

namespace {

std::mutex g_verrou;
bool g_ouverte = false;
std::vector<std::function<void()>> g_travaux;

}  // namespace

void OuvrirAttentePremierAffichage() {
  std::lock_guard verrou(g_verrou);
  g_ouverte = true;
}

bool AttentePremierAffichageOuverte() {
  std::lock_guard verrou(g_verrou);
  return g_ouverte;
}

void DiffererJusquAuPremierAffichage(std::function<void()> ATravail) {
  {
    std::lock_guard verrou(g_verrou);
    if (g_ouverte) {
      g_travaux.push_back(std::move(ATravail));
      return;
    }
  }
  ATravail();
}

void TerminerAttentePremierAffichage() {
  std::vector<std::function<void()>> travaux;
  {
    std::lock_guard verrou(g_verrou);
    if (!g_ouverte) return;
    g_ouverte = false;
    travaux.swap(g_travaux);
  }
  // A work's failure leaves the others to run: each is a write that the
  // next change makes again.
  for (std::function<void()>& travail : travaux) {
    try {
      travail();
    } catch (...) {
    }
  }
}
