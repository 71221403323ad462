/*
 * Publishes events named by a path of strings, through a tree holding one node per path element. A
 * node's level is the number of elements leading to it, so the root has level 0 and matches the
 * empty path. Subscribing or switching an event creates the missing nodes; notifying only looks
 * for existing ones, then calls the subscribers from the deepest match up to the root. Nodes left
 * with no subscriber, deactivation or child are removed, but not while a notification is running.
 */
#include "foundation/objects/Publisher.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// TNoeudEvenement

TNoeudEvenement::TNoeudEvenement(TNoeudEvenement* parent, const String& contenu, int32_t niveau)
    : FContenu(contenu), FParent(parent), FNiveau(niveau), FHashContenu(HashContenu(contenu)) {}

TNoeudEvenement::~TNoeudEvenement() {
  for (TNoeudEvenement* enfant : FSuffixes) delete enfant;
}

// Packs the length and the last three characters: "ab" gives 0x02006162. Different texts can share
// a hash, so callers compare the content as well; the hash only spares most string comparisons.
uint32_t TNoeudEvenement::HashContenu(StringView texte) {
  const size_t n = texte.size();
  uint32_t hash = static_cast<uint32_t>(n) << 24;
  if (n >= 1) hash += texte[n - 1];
  if (n >= 2) hash += static_cast<uint32_t>(texte[n - 2]) << 8;
  if (n >= 3) hash += static_cast<uint32_t>(texte[n - 3]) << 16;
  return hash;
}

// Goes down as far as the path has nodes and answers the deepest one, which may be an ancestor of
// the node asked for: callers needing an exact match compare its level with dernier + 1. For a
// path of three elements where only the first has a node, the answer is at level 1.
TNoeudEvenement* TNoeudEvenement::Trouver(const TypeCheminEvenement& chemin, int32_t dernier,
                                          bool inclureDesactives) {
  TNoeudEvenement* noeud = this;
  for (;;) {
    // Null rather than the parent: a disabled node met on the way silences the whole notification,
    // ancestors included.
    if (!inclureDesactives && noeud->EstDesactive()) return nullptr;
    if (dernier + 1 == noeud->FNiveau) return noeud;
    const String& element = chemin[noeud->FNiveau];
    const uint32_t hash = HashContenu(element);
    auto it = std::find_if(noeud->FSuffixes.begin(), noeud->FSuffixes.end(), [&](const TNoeudEvenement* s) {
      return s->FHashContenu == hash && s->FContenu == element;
    });
    if (it == noeud->FSuffixes.end()) return noeud;
    noeud = *it;
  }
}

TNoeudEvenement* TNoeudEvenement::SuffixePour(const TypeCheminEvenement& chemin) {
  const String& element = chemin[FNiveau];
  const uint32_t hash = HashContenu(element);
  for (TNoeudEvenement* s : FSuffixes)
    if (s->FHashContenu == hash && s->FContenu == element) return s;
  FSuffixes.push_back(new TNoeudEvenement(this, element, FNiveau + 1));
  return FSuffixes.back();
}

void TNoeudEvenement::RetirerSuffixe(TNoeudEvenement* enfant) {
  auto it = std::find(FSuffixes.begin(), FSuffixes.end(), enfant);
  if (it != FSuffixes.end()) FSuffixes.erase(it);
}

bool TNoeudEvenement::EstSupprimable() const {
  return FParent && FNbDesactivations == 0 && FCallbacks.empty() && FCallbacksUneFois.empty() &&
         FSuffixes.empty();
}

void TNoeudEvenement::Cleanup() {
  if (!EstSupprimable()) return;
  TNoeudEvenement* parent = FParent;
  // Unlinked first, so that the parent sees itself childless and can go in turn, up to the root,
  // which has no parent and stays.
  parent->RetirerSuffixe(this);
  parent->Cleanup();
  delete this;
}

void TNoeudEvenement::AppliquerCallbacks(TPublisher* sender, const TypeCheminEvenement& chemin, int32_t dernier,
                                         void* arg) {
  TypeCheminEvenement suffixe;
  // Each subscriber receives the path below its own node: for a path a, b, c, a node at level 1
  // passes b, c and the root passes all three.
  for (int32_t i = FNiveau; i <= dernier; ++i) suffixe.push_back(chemin[i]);
  // Iterates over a copy because a callback may subscribe or unsubscribe here; one removed
  // meanwhile is still called this time.
  const auto permanents = FCallbacks;
  for (const auto& callback : permanents) callback(sender, suffixe, arg);
  const auto uneFois = FCallbacksUneFois;
  for (const auto& callback : uneFois) callback(sender, suffixe, arg);
  // Once-subscribers added meanwhile go too, uncalled.
  FCallbacksUneFois.clear();
}

// ---------------------------------------------------------------------------
// TPublisher

TPublisher::TPublisher() : FRacine(new TNoeudEvenement(nullptr, String(), 0)) {}

TPublisher::~TPublisher() { delete FRacine; }

void TPublisher::Notifier(const TypeCheminEvenement& chemin, void* arg) {
  const int32_t dernier = static_cast<int32_t>(chemin.size()) - 1;
  TNoeudEvenement* noeud = FRacine->Trouver(chemin, dernier, false);
  if (!noeud) return;
  std::vector<TNoeudEvenement*> noeuds;
  for (; noeud; noeud = noeud->FParent) noeuds.push_back(noeud);

  // Nodes stay alive until the outermost notification is over, whatever the
  // callbacks switch or unsubscribe.
  ++FNotificationsEnCours;
  // A destructor, so the count also drops when a callback throws. With nested notifications, only
  // the outermost one sweeps the tree.
  struct Fin {
    TPublisher& p;
    ~Fin() {
      if (--p.FNotificationsEnCours == 0 && p.FNettoyageDiffere) {
        p.FNettoyageDiffere = false;
        NettoyerBranche(p.FRacine);
      }
    }
  } fin{*this};
  for (TNoeudEvenement* n : noeuds) n->AppliquerCallbacks(this, chemin, dernier, arg);
}

TNoeudEvenement* TPublisher::NoeudCree(const TypeCheminEvenement& chemin) {
  const int32_t dernier = static_cast<int32_t>(chemin.size()) - 1;
  // Disabled nodes are included, otherwise their events could be neither enabled again nor
  // subscribed to.
  TNoeudEvenement* noeud = FRacine->Trouver(chemin, dernier, true);
  while (noeud->FNiveau != dernier + 1) noeud = noeud->SuffixePour(chemin);
  return noeud;
}

void TPublisher::ActivationEvenement(const TypeCheminEvenement& chemin, bool actif) {
  TNoeudEvenement* noeud = NoeudCree(chemin);
  // Deactivations are counted: after two of them, two activations are needed to bring the count
  // back to 0.
  noeud->FNbDesactivations += actif ? -1 : 1;
  Nettoyer(noeud);
}

void TPublisher::Abonner(const TypeCheminEvenement& chemin, const TypeCallbackNotification& callback, bool uneFois) {
  TNoeudEvenement* noeud = NoeudCree(chemin);
  (uneFois ? noeud->FCallbacksUneFois : noeud->FCallbacks).push_back(callback);
}

// Removes one subscription per call, permanent ones first; a callback subscribed twice needs two
// calls.
bool TPublisher::Desabonner(const TypeCheminEvenement& chemin, const TypeCallbackNotification& callback) {
  const int32_t dernier = static_cast<int32_t>(chemin.size()) - 1;
  TNoeudEvenement* noeud = FRacine->Trouver(chemin, dernier, true);
  if (noeud->FNiveau != dernier + 1) return false;
  bool retire = false;
  for (auto* liste : {&noeud->FCallbacks, &noeud->FCallbacksUneFois}) {
    auto it = std::find(liste->begin(), liste->end(), callback);
    if (it != liste->end()) {
      liste->erase(it);
      retire = true;
      break;
    }
  }
  if (retire) Nettoyer(noeud);
  return retire;
}

void TPublisher::Nettoyer(TNoeudEvenement* noeud) {
  if (FNotificationsEnCours > 0)
    FNettoyageDiffere = true;
  else
    noeud->Cleanup();
}

void TPublisher::NettoyerBranche(TNoeudEvenement* noeud) {
  // Children first, from a copy: cleaning one up removes it from the list.
  const auto enfants = noeud->FSuffixes;
  for (TNoeudEvenement* enfant : enfants) NettoyerBranche(enfant);
  // With its children already swept, a node whose whole branch emptied goes in this same pass.
  if (noeud->EstSupprimable()) {
    noeud->FParent->RetirerSuffixe(noeud);
    delete noeud;
  }
}
