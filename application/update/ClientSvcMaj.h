// The update client as the rest of the program sees it (`IClientSvcMaj`, an
// application extension), over the low-level client: its operations are
// forwarded, the update service's journal is served as a journal source, and
// two decisions are made here: update to the latest version, update to a
// given version. Both answer whether the update service asked this program to
// stop for the update.
//
// `TClientSvcMajNonGraphique` makes them without asking anybody: a manual
// update raises what fails, an automatic one drops it. In update mode (the
// switch "maj") every decision installs at once.
#pragma once

#include <cstdint>
#include <vector>

#include "application/objects/I_SourceJournalEvenements.h"
#include "application/update/ClientBasNiveauSvcMaj.h"

NV_RESOURCESTRING(SExtractionJournalNonImplementee, u"Extraction sur ce journal non implémentée");

// How many installation failures (in the update service's unit) make an
// automatic update give a version up.
inline constexpr int32_t kIntervalleEchecsInstallationSvcMaj = 5;

struct IClientSvcMaj : ISourceJournalEvenements {
  NV_IID("{8E4F0A62-D1B7-4C35-9A08-57C3E2B9F14D}", ISourceJournalEvenements);
  virtual bool GetPret() = 0;
  virtual bool ServiceTelechargementAccessible() = 0;
  virtual TypeParamClientSvcMaj GetParam() = 0;
  virtual void SetParam(const TypeParamClientSvcMaj& AParam) = 0;
  virtual RefPtr<IInformationApplication> GetInformationApplication() = 0;
  virtual TypeVersion GetMeilleureVersion() = 0;
  virtual void SetMeilleureVersion(const TypeVersion& AVersion) = 0;
  virtual void Demarrer() = 0;
  virtual void AttendreConnexionServiceMaj() = 0;
  virtual bool MettreAJour() = 0;
  virtual bool MajProgrammee(TypeProduitNorvane& AProduit, TypeGenreApplicationNorvane& AGenreApp,
                             TypeVersion& AVersion, int32_t& ANbSecondesAvantMaj,
                             TypeNatureDelaiAvantMaj& ANatureDelai) = 0;
  virtual void AjouterAbonne(IAbonneClientSvcMaj* AAbonne) = 0;
  virtual void EnleverAbonne(IAbonneClientSvcMaj* AAbonne) = 0;
  virtual RefPtr<IClientBasNiveauSvcMaj> GetClientBasNiveau() = 0;
};

// What the update run asks: one given version.
struct IClientSvcMajSecondaire : IClientSvcMaj {
  NV_IID("{3D7B95E1-0F26-4A8C-B4E3-C61A2D90F57B}", IClientSvcMaj);
  virtual bool MettreAJourVersion(const TypeVersion& AVersion, bool ASeulementSiDisponible, bool AAutomatique) = 0;
  virtual int32_t Reserve() = 0;
};

class TClientSvcMaj : public TAvecInterfaces<TObjetInterfacable, IClientSvcMaj> {
  NV_CLASSE(TClientSvcMaj, TObjetInterfacable);

 public:
  explicit TClientSvcMaj(RefPtr<IClientBasNiveauSvcMaj> AClientBasNiveau);

  // ---- ISourceJournalEvenements: the journal's text loaded into a document
  // (a text that does not load gives an empty document).
  TDomDocument GetDocumentJournal(const std::vector<String>& ACategories, int32_t AIndiceJournal) override;
  // Always raises "Extraction sur ce journal non implémentée".
  TDomDocument GetDocumentExtractionJournal(const std::vector<String>& ADescripteur) override;

  // ---- IClientSvcMaj
  bool GetPret() override { return FClientBasNiveau->GetPret(); }
  bool ServiceTelechargementAccessible() override { return FClientBasNiveau->ServiceTelechargementAccessible(); }
  TypeParamClientSvcMaj GetParam() override { return FClientBasNiveau->GetParam(); }
  void SetParam(const TypeParamClientSvcMaj& AParam) override { FClientBasNiveau->SetParam(AParam); }
  RefPtr<IInformationApplication> GetInformationApplication() override {
    return FClientBasNiveau->GetInformationApplication();
  }
  TypeVersion GetMeilleureVersion() override { return FClientBasNiveau->GetMeilleureVersion(); }
  void SetMeilleureVersion(const TypeVersion& AVersion) override { FClientBasNiveau->SetMeilleureVersion(AVersion); }
  void Demarrer() override { FClientBasNiveau->Demarrer(); }
  void AttendreConnexionServiceMaj() override { FClientBasNiveau->AttendreConnexionServiceMaj(); }
  // The latest version with osmDerniereVersion, else the best version known.
  bool MettreAJour() override;
  bool MajProgrammee(TypeProduitNorvane& AProduit, TypeGenreApplicationNorvane& AGenreApp, TypeVersion& AVersion,
                     int32_t& ANbSecondesAvantMaj, TypeNatureDelaiAvantMaj& ANatureDelai) override {
    return FClientBasNiveau->MajProgrammee(AProduit, AGenreApp, AVersion, ANbSecondesAvantMaj, ANatureDelai);
  }
  void AjouterAbonne(IAbonneClientSvcMaj* AAbonne) override { FClientBasNiveau->AjouterAbonne(AAbonne); }
  void EnleverAbonne(IAbonneClientSvcMaj* AAbonne) override { FClientBasNiveau->EnleverAbonne(AAbonne); }
  RefPtr<IClientBasNiveauSvcMaj> GetClientBasNiveau() override { return FClientBasNiveau; }

  virtual bool MettreAJourDerniereVersion(bool AAutomatique) = 0;
  virtual bool MettreAJourVersion(const TypeVersion& AVersion, bool ASeulementSiDisponible, bool AAutomatique) = 0;

 protected:
  RefPtr<IClientBasNiveauSvcMaj> FClientBasNiveau;
};

class TClientSvcMajNonGraphique : public TClientSvcMaj {
  NV_CLASSE(TClientSvcMajNonGraphique, TClientSvcMaj);

 public:
  using TClientSvcMaj::TClientSvcMaj;
  bool MettreAJourDerniereVersion(bool AAutomatique) override;
  bool MettreAJourVersion(const TypeVersion& AVersion, bool ASeulementSiDisponible, bool AAutomatique) override;

 private:
  // Download when needed, then install.
  void Installer(const TypeVersion& AVersion, bool ADisponible);
  // A refusal becomes an error with the refusal's reason.
  void VerifierArretPossible();
  // The common end: scheduled notices back on unless a stop was asked.
  bool Terminer();
};

// The secondary client's interface over a client of either kind: the
// operations of IClientSvcMajSecondaire forwarded to the client's own.
template <class TClient>
class TClientSvcMajSecondaireSur : public TAvecInterfaces<TClient, IClientSvcMajSecondaire> {
 public:
  using TAvecInterfaces<TClient, IClientSvcMajSecondaire>::TAvecInterfaces;
  bool MettreAJourVersion(const TypeVersion& AVersion, bool ASeulementSiDisponible, bool AAutomatique) override {
    return TClient::MettreAJourVersion(AVersion, ASeulementSiDisponible, AAutomatique);
  }
  int32_t Reserve() override { return 0; }
  // IClientSvcMaj again, for IClientSvcMajSecondaire.
  TDomDocument GetDocumentJournal(const std::vector<String>& ACategories, int32_t AIndiceJournal) override {
    return TClientSvcMaj::GetDocumentJournal(ACategories, AIndiceJournal);
  }
  TDomDocument GetDocumentExtractionJournal(const std::vector<String>& ADescripteur) override {
    return TClientSvcMaj::GetDocumentExtractionJournal(ADescripteur);
  }
  bool GetPret() override { return TClientSvcMaj::GetPret(); }
  bool ServiceTelechargementAccessible() override { return TClientSvcMaj::ServiceTelechargementAccessible(); }
  TypeParamClientSvcMaj GetParam() override { return TClientSvcMaj::GetParam(); }
  void SetParam(const TypeParamClientSvcMaj& AParam) override { TClientSvcMaj::SetParam(AParam); }
  RefPtr<IInformationApplication> GetInformationApplication() override {
    return TClientSvcMaj::GetInformationApplication();
  }
  TypeVersion GetMeilleureVersion() override { return TClientSvcMaj::GetMeilleureVersion(); }
  void SetMeilleureVersion(const TypeVersion& AVersion) override { TClientSvcMaj::SetMeilleureVersion(AVersion); }
  void Demarrer() override { TClientSvcMaj::Demarrer(); }
  void AttendreConnexionServiceMaj() override { TClientSvcMaj::AttendreConnexionServiceMaj(); }
  bool MettreAJour() override { return TClientSvcMaj::MettreAJour(); }
  bool MajProgrammee(TypeProduitNorvane& AProduit, TypeGenreApplicationNorvane& AGenreApp, TypeVersion& AVersion,
                     int32_t& ANbSecondesAvantMaj, TypeNatureDelaiAvantMaj& ANatureDelai) override {
    return TClientSvcMaj::MajProgrammee(AProduit, AGenreApp, AVersion, ANbSecondesAvantMaj, ANatureDelai);
  }
  void AjouterAbonne(IAbonneClientSvcMaj* AAbonne) override { TClientSvcMaj::AjouterAbonne(AAbonne); }
  void EnleverAbonne(IAbonneClientSvcMaj* AAbonne) override { TClientSvcMaj::EnleverAbonne(AAbonne); }
  RefPtr<IClientBasNiveauSvcMaj> GetClientBasNiveau() override { return TClientSvcMaj::GetClientBasNiveau(); }
};

class TClientSvcMajNonGraphiqueSecondaire : public TClientSvcMajSecondaireSur<TClientSvcMajNonGraphique> {
  NV_CLASSE(TClientSvcMajNonGraphiqueSecondaire, TClientSvcMajNonGraphique);

 public:
  using TClientSvcMajSecondaireSur::TClientSvcMajSecondaireSur;
};
