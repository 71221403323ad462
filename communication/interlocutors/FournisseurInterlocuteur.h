// Finding interlocutors and making them known to each other.
//
// A provider gives the interlocutor for a set of functions (a 32-bit mask; an
// interlocutor meets a mask when its own functions share a bit with it),
// either from one interlocutor and those it knows, or from the interlocutors
// published for the whole application by TGestionnaireInterlocuteurs, the
// extension IGestionnaireInterlocuteurs. Two published interlocutors never
// share a function.
//
// The published list is a shared snapshot: a search, a publication or an
// emptying walks the array it found when it started, and a change made
// meanwhile (even from an interlocutor's callback) goes to a fresh copy.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "communication/interlocutors/I_Interlocuteur.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/ResString.h"

NV_RESOURCESTRING(SInterlocuteurNonTrouve, u"Interlocuteur non trouvé.");
NV_RESOURCESTRING(SInterlocuteursMemesFonctions,
                  u"Deux interlocuteurs ne peuvent pas être publiés pour les mêmes fonctions.");

struct IFournisseurInterlocuteur : IInterface {
  NV_IID("{DDE5A166-768B-4C8D-BD32-E1C247D9630F}", IInterface);
  // Raises "Interlocuteur non trouvé." when none is found.
  virtual RefPtr<IInterlocuteur> GetInterlocuteur(uint32_t fonctions) = 0;
  virtual RefPtr<IInterlocuteur> ChercherInterlocuteur(uint32_t fonctions) = 0;
};

struct IGestionnaireInterlocuteurs : IInterface {
  NV_IID("{6AAF7AC2-78F7-4884-A0F7-A18F86661A73}", IInterface);
  // Raises when a published interlocutor shares a function with it.
  virtual void Publier(IInterlocuteur* interlocuteur) = 0;
  virtual RefPtr<IInterlocuteur> GetInterlocuteurPublie(uint32_t fonctions) = 0;
  // Deactivates each published interlocutor, detaches its annex-data manager
  // and empties the list.
  virtual void Vider() = 0;
};

class TFournisseurInterlocuteur : public TAvecInterfaces<TObjetInterfacable, IFournisseurInterlocuteur> {
  NV_CLASSE(TFournisseurInterlocuteur, TObjetInterfacable);

 public:
  explicit TFournisseurInterlocuteur(RefPtr<IInterlocuteur> interlocuteur)
      : TAvecInterfaces(true), FInterlocuteur(std::move(interlocuteur)) {}
  // The held interlocutor when it meets the functions, else one it knows.
  RefPtr<IInterlocuteur> GetInterlocuteur(uint32_t fonctions) override;
  // Only among the interlocutors the held one knows.
  RefPtr<IInterlocuteur> ChercherInterlocuteur(uint32_t fonctions) override;

 private:
  RefPtr<IInterlocuteur> FInterlocuteur;
};

class TFournisseurInterlocuteurPublic : public TAvecInterfaces<TObjetInterfacable, IFournisseurInterlocuteur> {
  NV_CLASSE(TFournisseurInterlocuteurPublic, TObjetInterfacable);

 public:
  explicit TFournisseurInterlocuteurPublic(uint32_t fonctionsPublication)
      : TAvecInterfaces(true), FFonctionsPublication(fonctionsPublication) {}
  RefPtr<IInterlocuteur> GetInterlocuteur(uint32_t fonctions) override;
  RefPtr<IInterlocuteur> ChercherInterlocuteur(uint32_t fonctions) override;

 private:
  uint32_t FFonctionsPublication;
};

class TGestionnaireInterlocuteurs : public TAvecInterfaces<TObjetInterfacable, IGestionnaireInterlocuteurs> {
  NV_CLASSE(TGestionnaireInterlocuteurs, TObjetInterfacable);

 public:
  TGestionnaireInterlocuteurs();
  ~TGestionnaireInterlocuteurs() override;

  void Publier(IInterlocuteur* interlocuteur) override;
  RefPtr<IInterlocuteur> GetInterlocuteurPublie(uint32_t fonctions) override;
  void Vider() override;

  std::shared_ptr<const TypeInterlocuteurs> Publies() const { return FPublies; }

 private:
  std::shared_ptr<const TypeInterlocuteurs> FPublies;
};

// The first interlocutor known to `interlocuteur` that meets the functions, or
// none (also when `interlocuteur` is empty).
RefPtr<IInterlocuteur> ChercherInterlocuteurParFonction(IInterlocuteur* interlocuteur, uint32_t fonctions);
// The same, raising "Interlocuteur non trouvé." when none.
RefPtr<IInterlocuteur> GetInterlocuteurParFonction(IInterlocuteur* interlocuteur, uint32_t fonctions);
// The interlocutor published for `fonctions`, else the first that the one
// published for `fonctionsPublication` knows and that meets them; none without
// the IGestionnaireInterlocuteurs extension.
RefPtr<IInterlocuteur> ChercherInterlocuteurPublie(uint32_t fonctions, uint32_t fonctionsPublication);

// Introduces two active interlocutors to each other (nothing when either is inactive).
void RelierInterlocuteurs(IInterlocuteur* a, IInterlocuteur* b);
// The reverse, whether active or not.
void DelierInterlocuteurs(IInterlocuteur* a, IInterlocuteur* b);
