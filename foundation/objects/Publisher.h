// Hierarchical events: an event is a path of names, and a subscriber attached
// to a prefix of the path hears every event below it, with the part of the
// path below its node. Parts of the tree can be switched off (a switched-off
// node silences every event that reaches or crosses it); switches nest.
//
// Notification order: the deepest existing node of the path first, then each
// ancestor up to the root; on each node its permanent subscribers in order,
// then its once-subscribers, which are then forgotten. Changes made by the
// callbacks (subscriptions, switches) never affect the calls in progress, and
// nodes emptied meanwhile are removed only once the outermost notification
// is over. Nodes that hold nothing (no subscriber, no switch, no child) vanish.
//
// Not locked: a publisher is used in the thread of the base that owns it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Delegate.h"
#include "platform/core/Strings.h"

class TPublisher;

using TypeCheminEvenement = std::vector<String>;
// (sender, the event path below the subscriber's node, the caller's argument).
using TypeCallbackNotification = TDelegate<void(TPublisher*, const TypeCheminEvenement&, void*)>;

// One node of the event tree; owned by its parent (the root by the publisher).
class TNoeudEvenement {
 public:
  TNoeudEvenement(TNoeudEvenement* parent, const String& contenu, int32_t niveau);
  TNoeudEvenement(const TNoeudEvenement&) = delete;
  TNoeudEvenement& operator=(const TNoeudEvenement&) = delete;
  // Frees the children.
  ~TNoeudEvenement();

  // The node of `chemin[0..dernier]` from this node: nothing when a switched-off
  // node is met (unless `inclureDesactives`), else the node of the full path or
  // the deepest existing prefix.
  TNoeudEvenement* Trouver(const TypeCheminEvenement& chemin, int32_t dernier, bool inclureDesactives);
  // The child for the element at position FNiveau, created when absent.
  TNoeudEvenement* SuffixePour(const TypeCheminEvenement& chemin);
  // Removes a child from FSuffixes (keeping the others' order) without freeing it.
  void RetirerSuffixe(TNoeudEvenement* enfant);
  bool EstSupprimable() const;
  // When removable: detaches the node, cleans the parent up, frees the node.
  void Cleanup();
  void AppliquerCallbacks(TPublisher* sender, const TypeCheminEvenement& chemin, int32_t dernier, void* arg);

  bool EstDesactive() const { return FNbDesactivations > 0; }
  int32_t Niveau() const { return FNiveau; }
  const String& Contenu() const { return FContenu; }
  const std::vector<TNoeudEvenement*>& Suffixes() const { return FSuffixes; }

  static uint32_t HashContenu(StringView texte);

 private:
  friend class TPublisher;

  String FContenu;
  int32_t FNbDesactivations = 0;
  TNoeudEvenement* FParent;
  int32_t FNiveau;
  uint32_t FHashContenu;
  std::vector<TNoeudEvenement*> FSuffixes;
  std::vector<TypeCallbackNotification> FCallbacks;
  std::vector<TypeCallbackNotification> FCallbacksUneFois;
};

class TPublisher {
 public:
  TPublisher();
  TPublisher(const TPublisher&) = delete;
  TPublisher& operator=(const TPublisher&) = delete;
  virtual ~TPublisher();

  // Notifies the subscribers of the path's existing nodes (see above); nobody
  // when a switched-off node lies on the way.
  void Notifier(const TypeCheminEvenement& chemin, void* arg = nullptr);
  // Switches the node of the path on or off, creating the missing nodes; as
  // many switches on as off are needed to undo a switch (the count may go
  // below zero).
  void ActivationEvenement(const TypeCheminEvenement& chemin, bool actif);

  // Attaches a subscriber to the node of the path (created when missing);
  // `uneFois`: called at the next notification that reaches the node only.
  void Abonner(const TypeCheminEvenement& chemin, const TypeCallbackNotification& callback, bool uneFois = false);
  // Removes one attachment of the subscriber from the node of the path;
  // false when it was not there.
  bool Desabonner(const TypeCheminEvenement& chemin, const TypeCallbackNotification& callback);

  TNoeudEvenement* Racine() const { return FRacine; }

 private:
  TNoeudEvenement* NoeudCree(const TypeCheminEvenement& chemin);
  void Nettoyer(TNoeudEvenement* noeud);
  static void NettoyerBranche(TNoeudEvenement* noeud);

  TNoeudEvenement* FRacine;
  int32_t FNotificationsEnCours = 0;
  bool FNettoyageDiffere = false;
};
