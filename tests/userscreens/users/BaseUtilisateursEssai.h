// The console's user base for the users screens' tests: a real base with a
// real secret in its cipher, reached as the screens reach it (through
// IGestionBaseUtilisateurs), with helpers to make families and users.
// Header-only.
#pragma once

#include <cstdint>
#include <vector>

#include "communication/security/ImplGestionSecretChiffrementSymetriqueBaseProduit.h"
#include "database/InitialisationDatabase.h"
#include "serialisation/Serialisation.h"
#include "tests/communication/EchangeSecretDeTest.h"
#include "userbase/InitialisationUserbase.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/management/I_GestionNetBaseUtilisateurs.h"
#include "userbase/parameters/ParametresUTI_SaisieMotsDePasse.h"
#include "userbase/tables/TableUTI_FamilleBU.h"
#include "userbase/tables/TableUTI_Utilisateur.h"

namespace nvtest {

// The access to one base, as the root entity hands it out.
class TAccesBaseUtilisateursEssai : public TAvecInterfaces<TObjetInterfacable, IGestionBaseUtilisateurs> {
 public:
  explicit TAccesBaseUtilisateursEssai(TBaseXiUTI* ABase) : TAvecInterfaces(true), FBase(ABase) {}
  RefPtr<IInformationApplication> GetInformationApplication() override { return nullptr; }
  TBaseXiUTI* GetBase() override { return FBase; }
  bool EstCreeeSansEvenement() override { return false; }
  bool GetOption() override { return false; }
  void Oublier() { FBase = nullptr; }

 private:
  TBaseXiUTI* FBase;
};

struct TBaseUtilisateursEssai {
  TBaseUtilisateursEssai() {
    RecenserSerialisation();
    RecenserDatabase();
    RecenserUserbase();
    Base = NewObject<TBaseXiUTI>(0, nullptr, nullptr, kGenreBaseUTIConsole, kOptionsBaseUTIConsole);
    Echange = New<TEchangeSecretDeTest>();
    Secret = TGestionSecretChiffrementSymetrique::CreateNouveau(Echange.get(), SCC_CertificatConfigure);
    Base->GetChiffreurBase()->SetGestionSecret(Secret.get());
    Base->ParametresSaisieMotsDePasse()->InitialiserParDefaut();
    Acces = New<TAccesBaseUtilisateursEssai>(Base);
    Gestion = RefPtr<IGestionBaseUtilisateurs>(Acces.get());
  }
  ~TBaseUtilisateursEssai() {
    Acces->Oublier();
    Base->Free();
  }
  TBaseUtilisateursEssai(const TBaseUtilisateursEssai&) = delete;
  TBaseUtilisateursEssai& operator=(const TBaseUtilisateursEssai&) = delete;

  uint32_t Famille(const String& ANom, TypeGenresFamillesBU AGenres) {
    TypeFamilleBU f = Base->Familles()->ArticleVide();
    f.GUID = NewGUID();
    f.Nom = ANom;
    f.GenresFamilles = AGenres;
    return Base->Familles()->CreerArticle(f);
  }
  // Families of kind groups until the next ident is AIdent, then a family of
  // kind users with it.
  uint32_t FamilleUtilisateursDIdent(uint32_t AIdent) {
    for (;;) {
      TypeGenresFamillesBU genres;
      genres.Include(GFBU_GroupeUtilisateurs);
      const uint32_t n = Famille(u"Groupes " + FromUtf8(std::to_string(Base->Familles()->GetNombre())), genres);
      if (Base->Familles()->IdentDeNumero(n) + 1 >= AIdent) break;
    }
    TypeGenresFamillesBU genres;
    genres.Include(GFBU_Utilisateur);
    return Famille(u"Lieux", genres);
  }
  void SupprimerFamille(uint32_t ANumero) {
    const uint32_t numeros[] = {ANumero};
    Base->Familles()->SupprimerArticles(numeros);
  }

  TBaseXiUTI* Base = nullptr;
  RefPtr<TEchangeSecretDeTest> Echange;
  RefPtr<TGestionSecretChiffrementSymetrique> Secret;
  RefPtr<TAccesBaseUtilisateursEssai> Acces;
  RefPtr<IGestionBaseUtilisateurs> Gestion;
};

}  // namespace nvtest
