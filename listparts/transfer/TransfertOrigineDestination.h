// What an owner asks of a two-list transfer control: its two sides, their
// columns, and the events by which it decides and follows each passage.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/containers/GenericsEnsemble.h"
#include "foundation/containers/GenericsListe.h"
#include "grid/core/TypesListeNorvane.h"
#include "grid/core/TypesTransfertNorvane.h"
#include "platform/core/Interface.h"
#include "platform/loop/Component.h"

namespace forms {
class TWinControl;
}

struct ITransfertOrigineDestination : IInterface {
  NV_IID("{4C9B0F3E-6D2A-4E57-9A81-2B7E5C1D0F63}", IInterface);
  virtual TypeEnsemble<uint32_t> GetOrigine() = 0;
  virtual TypeListe<uint32_t> GetDestination() = 0;
  // The destination list's selected rows (from 1).
  virtual TypeEnsemble<uint32_t> GetSelectionDestination() = 0;
  // Positions from 0; no refresh.
  virtual void DeplacerDestination(int32_t AFrom, int32_t ATo) = 0;
  // Ascending element order without comparer; no refresh.
  virtual void TrierDestination(std::shared_ptr<const IComparer<uint32_t>> AComparer) = 0;
  // Appends without any check; no refresh.
  virtual void AjouterDestination(uint32_t AElement) = 0;
  // False when already there; no refresh.
  virtual bool AjouterOrigine(uint32_t AElement) = 0;
  virtual void Vider() = 0;
  virtual void Actualiser() = 0;
  virtual bool Ajouter(uint32_t AElement, TypeListeSelection ACote, bool AActualiser) = 0;
  virtual void Retirer(uint32_t AElement) = 0;
  virtual void SetOnMoveItem(TTriEvent AEvenement) = 0;
  virtual void SetLibellesBoutonsTous(const String& ALibelleTous, const String& ALibelleAucun) = 0;
  // An object that is not a list column is ignored.
  virtual void AjouterColonne(TypeListeSelection ACote, TObject* AColonne) = 0;
  virtual void SupprimerColonnes() = 0;
  virtual void GrouperTitresColonnes() = 0;
  virtual forms::TWinControl* GetControle() = 0;
  virtual void SetOnListeChange(TNotifyEvent AEvenement) = 0;
  virtual void SetSurRequetePassage(TRequetePassage AEvenement) = 0;
  virtual void SetSurRequeteTransfert(TRequeteTransfert AEvenement) = 0;
  virtual void SetOnAcceptMove(TTriAcceptEvent AEvenement) = 0;
  virtual void SetSurInfoDragDestination(TChaineEvent AEvenement) = 0;
  virtual void SetSurInfoDragOrigine(TChaineEvent AEvenement) = 0;
  virtual void SetSurPassageVersOrigine(TPassageEvent AEvenement) = 0;
  virtual void SetSurPassageVersDestination(TPassageEvent AEvenement) = 0;
  virtual void SetSurAutoriserBoutonHaut(TRequeteAutoriser AEvenement) = 0;
  virtual void SetSurAutoriserBoutonBas(TRequeteAutoriser AEvenement) = 0;
};
