// The controller's user service for the users list's tests, in this process:
// each call crosses the generated proxy and the remote invocation's frames,
// is noted with its arguments, and changes the console's copy of the base as
// the controller's modification commands would (a creation makes the user, a
// deletion removes the users, a login, a CAS identifier or a mobile dialling
// code is written). The messages shown are noted with their titles and
// answered as the test says. Header-only.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "application/objects/MessageSimple.h"
#include "communication/security/Type_ChaineChiffree.h"
#include "database/persistence/ResultatsOperationsBase.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "tests/userbase/ControleurUTIEssai.h"
#include "userbase/tables/TableUTI_IdSourceIdentifiant.h"

namespace essai_utilisateurs {

// Keeps the order received: 3 then 5 gives "3,5", and an empty list gives an empty string. A check
// on the journal therefore also checks the order.
inline std::string Numeros(const std::vector<uint32_t>& ANumeros) {
  std::string s;
  for (uint32_t n : ANumeros) s += (s.empty() ? "" : ",") + std::to_string(n);
  return s;
}

// Each override notes its call before doing anything else, so a refused call is in the journal
// too. Some then write to Base, while others only take the note and leave the base as it was; for
// those, the journal is the one thing a test can check.
class TServiceUtilisateursEssai : public nvtest::TServiceUtilisateurEssai {
 public:
  using nvtest::TServiceUtilisateurEssai::TServiceUtilisateurEssai;

  // Walks the enumeration from 0 to its maximum, so the text depends on the set alone and not on
  // how it was filled: the values 0 and 2 give "{0+2}", an empty set gives "{}".
  static std::string Fonctions(const TypeFonctionsUtilisateur& AFonctions) {
    std::string fonctions;
    for (int f = 0; f <= EnumRange<TypeFonctionUtilisateur>::Max; ++f)
      if (AFonctions.Contains(static_cast<TypeFonctionUtilisateur>(f)))
        fonctions += (fonctions.empty() ? "" : "+") + std::to_string(f);
    return "{" + fonctions + "}";
  }
  // The change is made on a local copy and reaches the base only through ModifierArticle. Setting
  // a function already present, or clearing an absent one, leaves the set as it is.
  void Fonction(const std::vector<uint32_t>& ANumeros, TypeFonctionUtilisateur AFonction, bool AValeur) {
    for (uint32_t n : ANumeros) {
      TypeUtilisateur u = Base->Utilisateurs()->GetArticle(n);
      if (AValeur)
        u.FonctionsUtilisateur.Include(AFonction);
      else
        u.FonctionsUtilisateur.Exclude(AFonction);
      Base->Utilisateurs()->ModifierArticle(n, u);
    }
  }
  // Numbers that ModifierTableauAdminPotentiel must report as failed; the other calls ignore them.
  // Empty by default, so that every user is accepted.
  std::vector<uint32_t> EchecsStatut;
  // The pointer to member chooses the field, which lets city, region and country share one read,
  // change and write.
  void Lieu(uint32_t ANumero, uint32_t TypeUtilisateur::*AChamp, uint32_t AValeur) {
    TypeUtilisateur u = Base->Utilisateurs()->GetArticle(ANumero);
    u.*AChamp = AValeur;
    Base->Utilisateurs()->ModifierArticle(ANumero, u);
  }

  void Creer(const String& ACivilite, const String& ANom, const String& APrenom, const TypeLoginChiffre& ALogin,
             const TypeFonctionsUtilisateur& AFonctions, uint32_t& ANumeroCree) override {
    std::string fonctions;
    for (int f = 0; f <= EnumRange<TypeFonctionUtilisateur>::Max; ++f)
      if (AFonctions.Contains(static_cast<TypeFonctionUtilisateur>(f)))
        fonctions += (fonctions.empty() ? "" : "+") + std::to_string(f);
    Noter("Creer:[" + ToUtf8(ACivilite) + "]:" + ToUtf8(ANom) + ":" + ToUtf8(APrenom) + ":" +
          ToUtf8(ALogin.GetValeur()) + ":{" + fonctions + "}");
    // The refusal comes after the note and before the creation, so the base is unchanged and
    // ANumeroCree is not assigned. Otherwise the copy is made from the login, name and functions;
    // title and first name go into the journal alone.
    if (Refuser) throw Exception(u"refus du contrôleur");
    ANumeroCree = CreerUtilisateurCopie(ALogin, ANom, AFonctions);
  }
  void ModifierLogin(uint32_t ANumero, const TypeLoginChiffre& ALogin) override {
    Noter("ModifierLogin:" + std::to_string(ANumero) + ":" + ToUtf8(ALogin.GetValeur()));
    TypeUtilisateur u = Base->Utilisateurs()->GetArticle(ANumero);
    u.SecretAuthentification.Login = ALogin;
    Base->Utilisateurs()->ModifierArticle(ANumero, u);
  }
  void ModifierFonctions(uint32_t ANumero, const TypeFonctionsUtilisateur& AFonctions) override {
    Noter("ModifierFonctions:" + std::to_string(ANumero) + ":" + Fonctions(AFonctions));
    TypeUtilisateur u = Base->Utilisateurs()->GetArticle(ANumero);
    u.FonctionsUtilisateur = AFonctions;
    Base->Utilisateurs()->ModifierArticle(ANumero, u);
  }
  RefPtr<IResultat> ModifierTableauAdminPotentiel(const std::vector<uint32_t>& ANumeros, bool AValeur) override {
    Noter("ModifierTableauAdminPotentiel:" + Numeros(ANumeros) + ":" + (AValeur ? "1" : "0"));
    // The users the test makes fail are reported as the controller reports them.
    RefPtr<TResultatOperationTableau> resultat = New<TResultatOperationTableau>();
    // This process's frames know no table to name the failed users by.
    resultat->SetToleranceArticlesInexistants(true);
    // Splits the numbers so that one failure does not stop the others: with 4 and 7 asked and 7 in
    // EchecsStatut, 7 goes into the result as an error and only 4 is modified.
    std::vector<uint32_t> acceptes;
    for (uint32_t n : ANumeros) {
      if (std::find(EchecsStatut.begin(), EchecsStatut.end(), n) != EchecsStatut.end())
        resultat->AjouterErreur(n);
      else
        acceptes.push_back(n);
    }
    Fonction(acceptes, FU_AdminBasePotentiel, AValeur);
    return RefPtr<IResultat>(static_cast<IResultatOperationTableau*>(resultat.get()));
  }
  RefPtr<IResultat> ModifierTableauSuperAdministrateur(const std::vector<uint32_t>& ANumeros, bool AValeur) override {
    Noter("ModifierTableauSuperAdministrateur:" + Numeros(ANumeros) + ":" + (AValeur ? "1" : "0"));
    Fonction(ANumeros, FU_SuperAdministrateur, AValeur);
    return {};
  }
  // The operation option is unnamed here and in the region and country versions: it is neither
  // applied nor noted, and each user simply gets the new number.
  RefPtr<IResultat> ModifierTableauVille(const std::vector<uint32_t>& ANumeros, uint32_t AVille,
                                         TypeOptionOperationTableau) override {
    Noter("ModifierTableauVille:" + Numeros(ANumeros) + ":" + std::to_string(AVille));
    for (uint32_t n : ANumeros) Lieu(n, &TypeUtilisateur::NumeroVille, AVille);
    return {};
  }
  RefPtr<IResultat> ModifierTableauRegion(const std::vector<uint32_t>& ANumeros, uint32_t ARegion,
                                          TypeOptionOperationTableau) override {
    Noter("ModifierTableauRegion:" + Numeros(ANumeros) + ":" + std::to_string(ARegion));
    for (uint32_t n : ANumeros) Lieu(n, &TypeUtilisateur::NumeroRegion, ARegion);
    return {};
  }
  RefPtr<IResultat> ModifierTableauPays(const std::vector<uint32_t>& ANumeros, uint32_t APays,
                                        TypeOptionOperationTableau) override {
    Noter("ModifierTableauPays:" + Numeros(ANumeros) + ":" + std::to_string(APays));
    for (uint32_t n : ANumeros) Lieu(n, &TypeUtilisateur::NumeroPays, APays);
    return {};
  }
  // The password parameter has no name, so neither this call nor its table version can put it in
  // the journal or the base.
  void AffecterMotDePasseInitial(uint32_t ANumero, const TypeMotDePasseChiffre&, uint32_t) override {
    Noter("AffecterMotDePasseInitial:" + std::to_string(ANumero));
  }
  RefPtr<IResultat> AffecterMotDePasseInitialTableau(const std::vector<uint32_t>& ANumeros,
                                                     const TypeMotDePasseChiffre&, uint32_t) override {
    Noter("AffecterMotDePasseInitialTableau:" + Numeros(ANumeros));
    return {};
  }
  RefPtr<IResultat> GenererAutomatiquementMotDePasseTableau(const std::vector<uint32_t>& ANumeros,
                                                            uint32_t) override {
    Noter("GenererAutomatiquementMotDePasseTableau:" + Numeros(ANumeros));
    return {};
  }
  RefPtr<IResultat> ModifierTableauCodePostal(const std::vector<uint32_t>& ANumeros, const TypeChaineChiffree& ACode,
                                              TypeOptionOperationTableau) override {
    // The code arrives enciphered and is deciphered with the base's own ciphers to make the note
    // readable. Nothing is stored.
    Noter("ModifierTableauCodePostal:" + Numeros(ANumeros) + ":" +
          ToUtf8(DechiffrerChaine(ACode, Base->GetFournisseurChiffreurs().get())));
    return {};
  }
  void ModifierIdentifiantCAS(uint32_t ANumero, const String& AIdentifiant) override {
    Noter("ModifierIdentifiantCAS:" + std::to_string(ANumero) + ":" + ToUtf8(AIdentifiant));
    // The identifier is not written into the user but into a row of its own, tied to him by
    // NumeroUtilisateur and marked SI_Cas. ArticleVide supplies the fields not set here.
    TypeIdSourceIdentifiant id = Base->IdSourcesIdentifiants()->ArticleVide();
    id.NumeroUtilisateur = ANumero;
    id.SourceIdentifiant = SI_Cas;
    id.Identifiant = TypeLoginChiffre::Create(AIdentifiant);
    Base->IdSourcesIdentifiants()->CreerArticle(id);
  }
  void EffacerIdentifiantCASTableau(const std::vector<uint32_t>& ANumeros) override {
    Noter("EffacerIdentifiantCASTableau:" + Numeros(ANumeros));
  }
  void ModifierIndicatifTelephonePortable(uint32_t ANumero, const String& AIndicatif) override {
    Noter("ModifierIndicatifTelephonePortable:" + std::to_string(ANumero) + ":" + ToUtf8(AIndicatif));
  }
  RefPtr<IResultat> SupprimerTableau(const std::vector<uint32_t>& ANumeros) override {
    // Notes the whole request before anyone is skipped: if 1 is the supervisor, a request for 1
    // and 5 is noted as "1,5" but deletes 5 alone.
    Noter("SupprimerTableau:" + Numeros(ANumeros));
    for (uint32_t n : ANumeros) {
      // The controller itself never deletes the supervisor either.
      if (Base->Utilisateurs()->EstUtilisateurSPR(n)) continue;
      const uint32_t un[] = {n};
      Base->Utilisateurs()->SupprimerArticles(un);
    }
    return {};
  }
};

// A call on the proxy held by Fournisseur goes through Invocateur to Serveur, where Utilisateurs
// answers it, with Etat holding the base and the journal.
struct TControleurUtilisateursEssai {
  TControleurUtilisateursEssai()
      : Invocateur(New<nvtest::TInvocateurDirectEssai>(&Serveur)),
        Fournisseur(New<nvtest::TFournisseurServicesUTIEssai>()),
        Utilisateurs(New<TServiceUtilisateursEssai>(&Serveur, &Etat)) {
    nvtest::ProxyDirect<IServiceUtilisateur>(Fournisseur->Clients, Invocateur);
  }
  // Etat gets the base first, so the service can already reach it when the base receives its
  // supplier. ABase is kept as a plain pointer and must stay alive as long as calls may come.
  void Brancher(TBaseXiUTI* ABase) {
    Etat.Base = ABase;
    TSetupBaseXi::AffecterFournisseurServices(*ABase, RefPtr<IFournisseurServicesBase>(Fournisseur.get()), 0);
  }
  const std::vector<std::string>& Journal() const { return Etat.Journal; }

  // Etat and Serveur come first because members are built in this order and the later ones receive
  // their addresses; they are likewise destroyed last.
  nvtest::TControleurUTIEssaiEtat Etat;
  TListeProxiesServicesInvocables Serveur;
  RefPtr<nvtest::TInvocateurDirectEssai> Invocateur;
  RefPtr<nvtest::TFournisseurServicesUTIEssai> Fournisseur;
  RefPtr<TServiceUtilisateursEssai> Utilisateurs;
};

// ---- The messages shown

struct TypeMessageNote {
  String Texte, Titre;
  uint8_t Genre = 0;
};

class TMessagesUtilisateurs : public TAvecInterfaces<TObjetInterfacable, IGestionMessageSimple> {
 public:
  TMessagesUtilisateurs() : TAvecInterfaces(true) {}
  int32_t MessageSimple(bool, const String& m, const String& t, uint8_t genre, uint16_t, forms::TControl*, bool, bool,
                        uint8_t, uint8_t) override {
    Notes.push_back({m, t, genre});
    // What happens while the box is open (the box runs the console's events).
    if (PendantLaQuestion) std::exchange(PendantLaQuestion, nullptr)();
    // Read after PendantLaQuestion has run, so that function can still change the answer.
    return Reponse;
  }
  int32_t MessageAvecDelai(const String& m, const String& t, int32_t, uint8_t genre, uint16_t, bool, uint8_t,
                           uint8_t) override {
    // Takes the same note and gives the same answer, but ignores the delay and does not run
    // PendantLaQuestion.
    Notes.push_back({m, t, genre});
    return Reponse;
  }
  int32_t GetNumero() override { return 79; }
  std::vector<TypeMessageNote> Notes;
  int32_t Reponse = kReponseOui;
  // Emptied just before it is called, so it serves for one message only, and a box that it opens
  // itself does not run it again.
  std::function<void()> PendantLaQuestion;
};

// Registered for the test's time.
struct MessagesUtilisateurs {
  RefPtr<TMessagesUtilisateurs> notes = New<TMessagesUtilisateurs>();
  RefPtr<TPileGestionMessageSimple> pile = New<TPileGestionMessageSimple>(notes.get());
  MessagesUtilisateurs() {
    TSingletonDictionnaireExtensions::AjouterExtensions({IPileGestionMessageSimple::IID},
                                                        static_cast<IPileGestionMessageSimple*>(pile.get()));
  }
  // The body of the destructor runs before pile and notes are released, so the extension is
  // withdrawn while both still exist.
  ~MessagesUtilisateurs() { TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::IID); }
  MessagesUtilisateurs(const MessagesUtilisateurs&) = delete;
  MessagesUtilisateurs& operator=(const MessagesUtilisateurs&) = delete;
  std::vector<TypeMessageNote>& Notes() { return notes->Notes; }
};

}  // namespace essai_utilisateurs
