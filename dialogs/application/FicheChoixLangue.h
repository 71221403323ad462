// The choice of the language of the program's texts among those the
// translation layer offers. The choice is stored for the current user under
// the product's "Locales" key, named by the executable's full path (two
// copies of the program keep separate choices), and applies at the next start.
#pragma once

#include <memory>
#include <vector>

#include "controls/forms/NVSkinForm.h"
#include "foundation/translation/ChangementDeLangue.h"

struct IInformationApplication;
class TNVSkinPanel;
class TNVButton;
class TNVLabel;
class TNVComboBox;

NV_RESOURCESTRING(SChoixLangueTitre, u"Choix de la langue de l'application");
NV_RESOURCESTRING(SChoixLangueExplication, u"Choisissez la langue dans laquelle vous souhaitez exécuter %s");
NV_RESOURCESTRING(SChoixLangueAnnuler, u"&Annuler");
NV_RESOURCESTRING(SChoixLangueValider, u"&Valider");
NV_RESOURCESTRING(SChoixLangueProchainDemarrage,
                  u"La langue \"%s\" sera prise en compte au prochain démarrage de l'application.");

// One offered language, as the object of a list item.
class TDefinitionLangue : public TObject {
 public:
  explicit TDefinitionLangue(const TypeDefinitionLangue& ADefinition) : Definition(ADefinition) {}
  TypeDefinitionLangue Definition;
};

class TFicheChoixLangue : public TNVSkinForm {
  NV_OBJET(TFicheChoixLangue, TNVSkinForm);

 public:
  // The offered languages and the application's name; from the translation
  // layer and the application information when not given.
  TFicheChoixLangue(TComponent* AOwner, const TypeDefinitionsLangues& ALangues,
                    IInformationApplication* AInformation);
  ~TFicheChoixLangue() override;

  // Shown modally, without owner; the modal result.
  static int Executer();

  TNVComboBox* Langues() const { return CBLangues; }
  TNVButton* BoutonValider() const { return BtnValider; }
  TNVButton* BoutonAnnuler() const { return BtnAnnuler; }
  TNVLabel* Explication() const { return LabelExplication; }
  // The registry value's name: the running executable's full path (tests give another).
  static void DefinirCheminExecutable(StringView AChemin);
  static String CheminExecutable();

 private:
  void SurChangementLangue(TObject* ASender);
  void SurValider(TObject* ASender);

  String FNomApplication;
  std::vector<std::unique_ptr<TDefinitionLangue>> FDefinitions;
  TNVLabel* LabelExplication = nullptr;
  TNVSkinPanel* PanelBas = nullptr;
  TNVComboBox* CBLangues = nullptr;
  TNVSkinPanel* PanelFermer = nullptr;
  TNVButton* BtnValider = nullptr;
  TNVButton* BtnAnnuler = nullptr;
};
