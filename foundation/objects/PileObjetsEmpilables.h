// An intrusive first-in first-out queue of objects, for the command and
// result queues between threads: objects leave in the order they entered
// ("pile" notwithstanding). Each object carries the link to the next one, so
// queueing allocates nothing and a whole queue moves in constant time.
//
// Not locked: a queue shared between threads is used under its owner's
// critical section; TransfererDepuis lets the owner take the whole shared
// queue under the lock and process it outside.
#pragma once

class TPileObjetsEmpilables;

// The base of queued objects; derived classes carry the payload.
class TObjetEmpilable {
 public:
  TObjetEmpilable() = default;
  TObjetEmpilable(const TObjetEmpilable&) = delete;
  TObjetEmpilable& operator=(const TObjetEmpilable&) = delete;
  virtual ~TObjetEmpilable() = default;

  TObjetEmpilable* Suivant() const { return FSuivant; }

 private:
  friend class TPileObjetsEmpilables;
  TObjetEmpilable* FSuivant = nullptr;  // next in its queue; empty when last or not queued
};

class TPileObjetsEmpilables {
 public:
  TPileObjetsEmpilables() = default;
  TPileObjetsEmpilables(const TPileObjetsEmpilables&) = delete;
  TPileObjetsEmpilables& operator=(const TPileObjetsEmpilables&) = delete;
  // Destroys the objects still queued.
  ~TPileObjetsEmpilables();

  // Appends `objet` (ignored when empty). An object is queued in one queue at
  // a time: its link is not cleared first.
  void Empiler(TObjetEmpilable* objet);
  // Removes the head into `objet` with its link cleared; false when the queue
  // is empty or its head is `pasLui` (the queue is then unchanged).
  bool TryDepiler(TObjetEmpilable*& objet, const TObjetEmpilable* pasLui = nullptr);
  // Empties the queue; with `detruireObjets` each object is destroyed, else
  // the objects are forgotten and stay their caller's.
  void Vider(bool detruireObjets);
  bool EstVide() const { return FPremierObjetEmpilable == nullptr; }
  // Appends the whole chain of `autre` after this queue's tail and leaves
  // `autre` empty; constant time.
  void TransfererDepuis(TPileObjetsEmpilables& autre);

  TObjetEmpilable* Premier() const { return FPremierObjetEmpilable; }

 private:
  TObjetEmpilable* FPremierObjetEmpilable = nullptr;
  TObjetEmpilable* FDernierObjetEmpilable = nullptr;
};
