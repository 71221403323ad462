// Helpers of the targets' tests: the simple-message service played by the
// test (each message noted, each question answered as the test says), the
// jobs of the virtual printer read back (journal and PDF).
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "application/objects/MessageSimple.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "tests/printing/EssaiRapport.h"

namespace essai_cibles {

// Answers the program's messages in place of a user while a target is tested, and reads back what
// the virtual printer wrote. A MessagesDuTest publishes a message stack built on
// TGestionMessagesCibles for as long as it lives; a message reaching it is noted and answered at
// once. The free functions work on the files of the printing folder: NombreTravaux gives the
// latest job number, which FichierTravail, JournalTravail and FeuillesTravail then take.
struct MessageNote {
  String Titre;
  String Texte;
  uint8_t Genre = 0;
};

// While it lives, the messages of the program come here: questions get
// `Reponse`, the others mrOk.
class TGestionMessagesCibles : public TAvecInterfaces<TObjetInterfacable, IGestionMessageSimple> {
  NV_CLASSE(TGestionMessagesCibles, TObjetInterfacable);

 public:
  TGestionMessagesCibles() : TAvecInterfaces(true) {}
  int32_t MessageSimple(bool, const String& m, const String& t, uint8_t genre, uint16_t, forms::TControl*, bool,
                        bool, uint8_t, uint8_t) override {
    // The text arrives before the title, but MessageNote holds the title first, hence the swap.
    Notes.push_back({t, m, genre});
    return genre == kGenreConfirmation ? Reponse : 1;
  }
  int32_t MessageAvecDelai(const String& m, const String& t, int32_t, uint8_t genre, uint16_t, bool, uint8_t,
                           uint8_t) override {
    Notes.push_back({t, m, genre});
    return genre == kGenreConfirmation ? Reponse : 1;
  }
  int32_t GetNumero() override { return 1; }

  int32_t Reponse = kReponseOui;
  std::vector<MessageNote> Notes;
};

class MessagesDuTest {
 public:
  MessagesDuTest() : gestion_(New<TGestionMessagesCibles>()), pile_(New<TPileGestionMessageSimple>(gestion_.get())) {
    TSingletonDictionnaireExtensions::AjouterExtensions({IPileGestionMessageSimple::IID},
                                                        static_cast<IPileGestionMessageSimple*>(pile_.get()));
  }
  // The body runs before the members are released, so the dictionary is cleared while the stack
  // still exists.
  ~MessagesDuTest() { TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::IID); }
  // A copy's destructor would withdraw the service while the first object still relies on it.
  MessagesDuTest(const MessagesDuTest&) = delete;
  MessagesDuTest& operator=(const MessagesDuTest&) = delete;

  TGestionMessagesCibles& operator*() { return *gestion_; }
  TGestionMessagesCibles* operator->() { return gestion_.get(); }

 private:
  RefPtr<TGestionMessagesCibles> gestion_;
  RefPtr<TPileGestionMessageSimple> pile_;
};

// The jobs of the virtual printer: their number, journal and PDF.
inline std::filesystem::path DossierImpressions() { return essai_rapport::Racine() / "impressions"; }

inline std::filesystem::path FichierTravail(int numero, const char* extension) {
  char nom[40];
  // Four digits at least: job 7 with "json" gives impression-0007.json, job 12345 keeps its five
  // digits.
  std::snprintf(nom, sizeof nom, "impression-%04d.%s", numero, extension);
  return DossierImpressions() / nom;
}

inline int NombreTravaux() {
  int dernier = 0;
  std::error_code ec;
  // With the error code, a folder that does not exist yet gives an empty walk and the result 0,
  // not an exception.
  for (const auto& e : std::filesystem::directory_iterator(DossierImpressions(), ec)) {
    const std::string nom = e.path().filename().string();
    // The prefix is 11 characters long, so "impression-0012.json" is read from "0012" and gives
    // 12. The result is the highest number, not a count: journals 1 and 3 alone give 3.
    if (nom.rfind("impression-", 0) == 0 && e.path().extension() == ".json")
      dernier = std::max(dernier, std::atoi(nom.c_str() + 11));
  }
  return dernier;
}

inline QJsonObject JournalTravail(int numero) {
  QFile f(QString::fromStdString(FichierTravail(numero, "json").string()));
  // A journal that cannot be opened gives an empty object, and so no sheets in FeuillesTravail.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(f.readAll()).object();
}

inline QJsonArray FeuillesTravail(int numero) { return JournalTravail(numero)[QStringLiteral("feuilles")].toArray(); }

}  // namespace essai_cibles
