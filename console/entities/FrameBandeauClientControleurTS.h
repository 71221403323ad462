// The banner of the root entity, the client of the controller: the title
// "Gestion des plannings", the connection status, the connect / interrupt /
// disconnect button, and the File-menu entries of the connection and of the
// password change. When the connection is working on the user base the list
// of plannings is shown; when it is lost the console lock is released, so
// that the connection parameters stay reachable.
#pragma once

#include <memory>

#include "console/entities/ElementsBandeau.h"
#include "console/main/InstanciateurFrameAdminServeur.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/loop/ActnList.h"

class TGestionServeurAdministreClientControleur;

NV_RESOURCESTRING(FrameBandeauClientControleurTS_RS_GestionDesPlannings, u"Gestion des plannings");
NV_RESOURCESTRING(Chaines_TS_RS_ModifierMotDePasse, u"Modifier le mot de passe...");
NV_RESOURCESTRING(UtilitairesAffichageAdminServeur_RS_MenuUtilitaires, u"Utilitaires");


class TFrameBandeauClientControleurTS : public TFrameBandeauEntite {
  NV_OBJET(TFrameBandeauClientControleurTS, TFrameBandeauEntite);

 public:
  TFrameBandeauClientControleurTS(TComponent* AOwner, TNVSkinData* ASkinData, forms::TColor ACouleurFond);
  ~TFrameBandeauClientControleurTS() override;

  // Keeps and follows the entity; the button takes its connection action.
  void AttacherClientControleur(TGestionServeurAdministreClientControleur* AEntite);
  void ActualiserAffichage() override;
  void SurChangementEtat() override;
  void AfficherAPropos(TObject* ASender);

  TNVLabel* LabelGestionDesPlannings = nullptr;
  TNVLabel* LabelEtat = nullptr;
  TBoutonActionBandeau* BtnAction = nullptr;
  TAction* ActionModifierMotDePasse() const { return FActionModifierMotDePasse.get(); }

 protected:
  std::vector<TBoutonActionBandeau*> BoutonsDroite() override { return {BtnAction}; }

 private:
  void ActionModifierMotDePasseUpdate(TObject* ASender);
  void ActionModifierMotDePasseExecute(TObject* ASender);

  TGestionServeurAdministreClientControleur* FEntiteControleur = nullptr;  // not owned
  std::unique_ptr<TAction> FActionModifierMotDePasse;
};

class TInstanciateurFrameBandeauClientControleurTS
    : public TAvecInterfaces<TObjetInterfacable, IInstanciateurFrameAdminServeur> {
  NV_CLASSE(TInstanciateurFrameBandeauClientControleurTS, TObjetInterfacable);

 public:
  TInstanciateurFrameBandeauClientControleurTS() : TAvecInterfaces(true) {}
  // None for an entity that is not the controller's client.
  TNVSkinFrame* CreerFrameBandeau(forms::TComponent* AOwner, forms::TMainMenu* AMainMenu,
                                  TEntiteAdministrable* AEntite, TNVSkinData* ASkinData, forms::TColor ACouleurFond,
                                  const String& AImageEnteteAssistance, TGestionMenuConfiguration* AMenuConfiguration,
                                  std::vector<TypeInfosMenus>& AInfosMenus,
                                  RefPtr<IInterface>& AFournisseurAssistance) override;
};
