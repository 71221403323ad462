// "Pages à imprimer": the small dialog that the print preview opens from its
// settings button for a printer target. The user chooses all pages, the
// current page or a range, and the number of copies, then prints at once
// or closes. The values travel in the dialog's TDocumentImprime.
#pragma once

#include <cstdint>
#include <memory>

#include "controls/forms/NVSkinForm.h"

namespace forms {
class TEdit;
class TGroupBox;
class TLabel;
class TRadioButton;
}  // namespace forms
class TNVButton;

NV_RESOURCESTRING(SPagesAImprimer, u"Pages à imprimer");
NV_RESOURCESTRING(SSelectionDePages, u"Sélection de pages");
NV_RESOURCESTRING(SToutesLesPages, u"Toutes");
NV_RESOURCESTRING(SPageCourante, u"Page courante");
NV_RESOURCESTRING(SNumeroAbrege, u"n°");
NV_RESOURCESTRING(SPagesChoisies, u"Pages");
NV_RESOURCESTRING(SDe, u"de");
NV_RESOURCESTRING(SA, u"à");
NV_RESOURCESTRING(SNombreDeCopies, u"Nb. de copies");
NV_RESOURCESTRING(SFermer, u"Fermer");
NV_RESOURCESTRING(SImprimer, u"Imprimer");

// What the caller gives (pages, current page, copies) and what the user chose.
class TDocumentImprime {
 public:
  int32_t NombrePage = 0;
  int32_t PremierePage = 0;
  int32_t DernierePage = 0;
  int32_t PageCourante = 0;
  int32_t NombreCopie = 1;
  bool ImprimerDepuisConfig = false;
};

// A whole number written with digits alone (a sign, spaces or nothing are
// refused), within 32 bits.
bool EntierStrict(StringView ATexte, int32_t& AValeur);

class TFicheApercuImpConfiguration : public TNVSkinForm {
  NV_OBJET(TFicheApercuImpConfiguration, TNVSkinForm);

 public:
  explicit TFicheApercuImpConfiguration(TComponent* AOwner);
  ~TFicheApercuImpConfiguration() override;

  TDocumentImprime& DocumentImprime() { return *FDocumentImprime; }

  forms::TGroupBox* GroupBoxSelectionPage = nullptr;
  forms::TRadioButton* RadioBoutonToutesLesPages = nullptr;
  forms::TRadioButton* RadioBoutonPageEnCours = nullptr;
  forms::TRadioButton* RadioBoutonPagesChoisies = nullptr;
  forms::TEdit* EditPremierePageImp = nullptr;
  forms::TEdit* EditDernierePageImp = nullptr;
  forms::TLabel* LabelA = nullptr;
  forms::TLabel* LabelNombreCopies = nullptr;
  forms::TEdit* EditNombreCopies = nullptr;
  TNVButton* BoutonFermer = nullptr;
  TNVButton* BoutonImprimer = nullptr;

 protected:
  void DoShow() override;

 private:
  void ChoixToutes(TObject* ASender);
  void ChoixPageCourante(TObject* ASender);
  void ChoixPagesChoisies(TObject* ASender);
  void SortiePremierePage(TObject* ASender);
  void SortieDernierePage(TObject* ASender);
  void SortieNombreCopies(TObject* ASender);
  void ClicImprimer(TObject* ASender);
  void ClicFermer(TObject* ASender);
  void AfficherValeurs();

  std::unique_ptr<TDocumentImprime> FDocumentImprime;
};
