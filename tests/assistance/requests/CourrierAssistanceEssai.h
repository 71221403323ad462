// Helpers of the support request tests: the support web service played by
// a local Python server whose replies a scenario file sets, the journal of
// what it received; the application a request needs published for the
// length of a test (identity, special folders, internet settings storage,
// message boxes recorded); and an attachment offered by a caller.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "application/information/ImplDossierSpecial.h"
#include "application/information/ImplInformationApplication.h"
#include "application/information/ProduitsNorvane.h"
#include "application/objects/MessageSimple.h"
#include "application/settings/OptionsCommunProduits.h"
#include "assistance/requests/CourrierAssistance.h"
#include "assistance/requests/I_FicheCourrierAssistance.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/system/AttenteBloquante.h"
#include "internet/mail/ImplMethodeEnvoiEMailSmtpAsync.h"
#include "internet/mailstorage/StockageParametresInternet.h"
#include "internet/sending/ImplConvertisseurEMail.h"
#include "internet/sending/ImplGestionnaireMethodeEnvoiEMail.h"
#include "internet/sessions/SessionsClientsHttp.h"
#include "serialisation/documents/JSONUtilitaire.h"
#include "tests/internet/ParametresMailEssai.h"
#include "tests/internet/ServeursEssai.h"
#include "tests/internet/ServeursSmtpEssai.h"

namespace essai_requetes {

// One request the service received.
struct RequeteRecue {
  String Methode, Chemin, Corps;
  // Read from its own entry in the journal and not computed from Corps; it stays 0 when the entry
  // is missing.
  int64_t Longueur = 0;
  // A list of pairs and not a map, so the order of the headers and any repeated name are kept as
  // the journal gives them.
  std::vector<std::pair<String, String>> Entetes;
  // The value of the header; empty when absent (see A).
  String Entete(StringView nom) const {
    // Names are compared without regard to case, so "content-type" finds "Content-Type". When a
    // header is repeated, the first one wins.
    for (const auto& [n, v] : Entetes)
      if (SameText(n, nom)) return v;
    return {};
  }
  // Tells an absent header from one that is present with an empty value, which Entete returns
  // alike.
  bool A(StringView nom) const {
    for (const auto& [n, v] : Entetes)
      if (SameText(n, nom)) return true;
    return false;
  }
};

// Starts the Python server and talks to it through two files in one folder: scenario.json, written
// here to set the replies, and journal.jsonl, read here to learn what arrived.
class ServeurAssistanceEssai {
 public:
  ServeurAssistanceEssai() {
    // The folder has to be there before the launch, because its path is given to the script as an
    // argument.
    dossier_ = nvtest::FreshFolder("service-assistance");
    p_.Lancer({"python3", std::string(NV_SOURCE_DIR) + "/tests/assistance/requests/serveur_assistance.py",
               dossier_.string()});
    // The script announces its port on its first line of output. atoi gives 0 for a line that is
    // not a number, so a failed start shows up as port 0.
    port_ = std::atoi(p_.PremiereLigne().c_str());
  }
  int Port() const { return port_; }
  // The service's base address, as the client is given it.
  String Url() const { return u"http://127.0.0.1:" + IntToStr(port_) + u"/assistance/v1/"; }
  // Replaces the previous scenario whole. The stream is a temporary, closed at the end of the
  // statement, so the file is complete when the method returns.
  void Scenario(const std::string& json) { std::ofstream(dossier_ / "scenario.json") << json; }
  // Reads the journal again from its start at each call, so the result holds the requests logged
  // so far, in the order of the file. A journal that does not exist yet gives an empty list.
  std::vector<RequeteRecue> Requetes() const {
    std::vector<RequeteRecue> r;
    std::ifstream f(dossier_ / "journal.jsonl");
    for (std::string l; std::getline(f, l);) {
      const auto json = TJSONUtilitaire::Parse(FromUtf8(l));
      // A line that does not parse is skipped, and the reading goes on with the next one.
      if (!json) continue;
      RequeteRecue q;
      TJSONUtilitaire::GetStringNative(json.get(), u"methode", q.Methode);
      TJSONUtilitaire::GetStringNative(json.get(), u"chemin", q.Chemin);
      TJSONUtilitaire::GetStringNative(json.get(), u"corps", q.Corps);
      // Converted from the text of the JSON value; stoll throws if that text is not a number.
      if (TJSONValue* n = json->Membre(u"longueur")) q.Longueur = std::stoll(ToUtf8(n->Valeur()));
      // Headers are logged as an array of two-element arrays: [["Host","a"],["Accept","b"]] gives
      // two pairs, the name first.
      if (TJSONValue* e = json->Membre(u"entetes"))
        for (int32_t i = 0; i < e->Taille(); ++i)
          q.Entetes.emplace_back(e->Element(i)->Element(0)->Valeur(), e->Element(i)->Element(1)->Valeur());
      r.push_back(std::move(q));
    }
    return r;
  }

 private:
  std::filesystem::path dossier_;
  nvtest::ProcessusEssai p_;
  int port_ = 0;
};

// The message boxes, recorded in place of the screens' stack.
class BoitesEssai : public TAvecInterfaces<TObjetInterfacable, IPileGestionMessageSimple> {
 public:
  BoitesEssai() : TAvecInterfaces(true) {}
  // Answers yes at once, so code that asks a question goes on without a user. Just the text, the
  // title and the kind are kept; the other arguments are dropped.
  int32_t MessageSimple(bool, const String& ATexte, const String& ATitre, uint8_t AGenre, uint16_t, forms::TControl*,
                        bool, bool, uint8_t, uint8_t) override {
    Boites.push_back({ATexte, ATitre, AGenre});
    return kReponseOui;
  }
  // Recorded like a plain message, with the delay ignored, so a test cannot tell the two apart in
  // Boites.
  int32_t MessageAvecDelai(const String& ATexte, const String& ATitre, int32_t, uint8_t AGenre, uint16_t, bool,
                           uint8_t, uint8_t) override {
    Boites.push_back({ATexte, ATitre, AGenre});
    return kReponseOui;
  }
  int32_t GetNumero() override { return 0; }
  // Pushing or popping a handler changes nothing: messages still end up in Boites.
  void Empiler(IGestionMessageSimple*) override {}
  void Depiler() override {}
  struct Boite {
    String Texte, Titre;
    uint8_t Genre;
  };
  // In the order the messages came. Tests check its size to prove that no box, or exactly one, was
  // shown.
  std::vector<Boite> Boites;
};

// What a request finds published by the console, for one country; the
// support web service's test address points at `urlService`.
class ApplicationCourrierEssai {
 public:
  // Builds the services, then publishes them in the global dictionary where a request looks for
  // them. The name TESSARO, the country and the year 2024 are also parts of the key that
  // CleMemoire builds, so both places have to change together.
  explicit ApplicationCourrierEssai(StringView urlService, TypePaysDistribution pays = FRANCE)
      : Information(New<TInformationApplication>(u"TESSARO", PNV_TS, GANV_AdminServiceWeb,
                                                 TypeVersion::Create({2024, 0, 5, 0}), win64, pays, sedAucune)),
        Dossiers(New<TDossierSpecial>(Information.get())),
        Sessions(New<TSessionsClientsHttp>(FromUtf8(nvtest::FreshFolder("sessions-assistance").string()),
                                           u"Essai/1.0")),
        Attente(new TAttenteBloquante) {
    // The options are global, so they are copied before the test address is put in; the destructor
    // restores this copy.
    options_ = OptionsCommunProduits.CourrierAssistance;
    OptionsCommunProduits.CourrierAssistance.urltestactive = true;
    OptionsCommunProduits.CourrierAssistance.urltest = String(urlService);
    TSingletonDictionnaireExtensions::AjouterExtensions({IInformationApplication::IID}, Information.get());
    TSingletonDictionnaireExtensions::AjouterExtensions({IDossierSpecial::IID}, Dossiers.get());
    Stockage = New<TStockageParametresInternet>(kGenreStockageFichierParametres, kOptionStockageSansEnvoiParServeur,
                                                Dossiers.get(), Sessions.get(), Attente.get(), nullptr);
    Gestionnaire = New<TGestionnaireMethodeEnvoiEMail>(New<TInstanciateurConvertisseurStandard>().get(), nullptr);
    // The SMTP builder is added before the manager is attached to the storage, and the storage is
    // published after that, so whoever finds it in the dictionary finds it ready to send.
    Gestionnaire->AjouterConstructeur(New<TConstructeurMethodeSmtpAsync>(Attente.get()).get());
    Stockage->SetGestionnaireMethodeEnvoi(Gestionnaire.get());
    // The cast picks the base pointer of the interface that matches the identifier it is published
    // under.
    TSingletonDictionnaireExtensions::AjouterExtensions({IStockageParametresInternet::IID},
                                                        static_cast<IStockageParametresInternet*>(Stockage.get()));
    TSingletonDictionnaireExtensions::AjouterExtensions({IPileGestionMessageSimple::IID},
                                                        static_cast<IPileGestionMessageSimple*>(Boites.get()));
  }
  // Withdraws the services in the reverse order of their publication, restores the options, then
  // clears the strategy calculator and the form that a test may have registered. This body runs
  // before the members release their references, so the dictionary stops listing a service before
  // this object lets go of it.
  ~ApplicationCourrierEssai() {
    TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::IID);
    TSingletonDictionnaireExtensions::SupprimerExtension(IStockageParametresInternet::IID);
    TSingletonDictionnaireExtensions::SupprimerExtension(IDossierSpecial::IID);
    TSingletonDictionnaireExtensions::SupprimerExtension(IInformationApplication::IID);
    OptionsCommunProduits.CourrierAssistance = options_;
    RecenserCalculateurStrategie(nullptr);
    EnregistrerFicheCourrierAssistance({});
  }
  // Not copyable: the destructor of a copy would withdraw the shared publications while the
  // original still relies on them.
  ApplicationCourrierEssai(const ApplicationCourrierEssai&) = delete;
  ApplicationCourrierEssai& operator=(const ApplicationCourrierEssai&) = delete;

  ISessionsClientsHttp* SessionsHttp() const { return static_cast<ISessionsClientsHttp*>(Sessions.get()); }

  // Members are initialised in this order, whatever the constructor's list says. Dossiers is built
  // from Information, so Information has to stay above it.
  RefPtr<IInformationApplication> Information;
  RefPtr<IDossierSpecial> Dossiers;
  RefPtr<TSessionsClientsHttp> Sessions;
  RefPtr<IAttente> Attente;
  RefPtr<TStockageParametresInternet> Stockage;
  RefPtr<TGestionnaireMethodeEnvoiEMail> Gestionnaire;
  RefPtr<BoitesEssai> Boites = New<BoitesEssai>();

 private:
  TypeOptionsCPCourrierAssistance options_;
};

// An attachment a caller offers: its content, whether it is chosen.
class PieceJointeEssai : public TAvecInterfaces<TObjetInterfacable, IPieceJointeCourrierAssistance> {
 public:
  PieceJointeEssai(String nom, std::string contenu, bool aJoindre = true, bool disponible = true)
      : TAvecInterfaces(true), Nom(std::move(nom)), Contenu(std::move(contenu)), AJoindre(aJoindre),
        Disponible(disponible) {}
  bool GetAJoindre() override { return AJoindre; }
  void SetAJoindre(bool AValeur) override { AJoindre = AValeur; }
  bool EstDisponible() override { return Disponible; }
  bool EstFichier() override { return true; }
  String GetLibelle() override { return u"le journal d'évènements"; }
  String GetNomFichier() override { return Nom; }
  // EchecEcriture plays a failed write: it returns false before touching the stream. Empty content
  // is a success that writes no bytes.
  bool Ecrire(TStream& AFlux) override {
    if (EchecEcriture) return false;
    if (!Contenu.empty()) AFlux.WriteBuffer(Contenu.data(), static_cast<int64_t>(Contenu.size()));
    return true;
  }
  String Nom;
  std::string Contenu;
  bool AJoindre, Disponible;
  bool EchecEcriture = false;
};

// The key under which a request of that application remembers its sender.
inline String CleMemoire(TypePaysDistribution pays = FRANCE) {
  // For FRANCE this ends in TESSARO\FR\2024, the same text the request tests expect from
  // ClefRegistre.
  return String(u"Software\\Norvane\\InfoCourrierAssistance\\TESSARO\\") + CodePaysDistribution(pays) + u"\\2024";
}

}  // namespace essai_requetes
