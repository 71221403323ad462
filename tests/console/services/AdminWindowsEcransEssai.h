// What the Windows administration's screen tests share: the grid's painters
// registered, the messages noted, the HTTP server's store and the product's
// services emptied before and after, the identity seam; and a form of the
// skinned window's size holding the frame.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "application/winservices/ServiceControlManager.h"
#include "console/elevation/AdministrationWindows.h"
#include "console/services/FrameConfigAdminWindows.h"
#include "grid/InitialisationGrid.h"
#include "internet/httpserver/AdminConfigHttp.h"
#include "platform/forms/Forms.h"
#include "tests/console/ConsoleEssai.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace essai_admin_ecrans {

inline bool NonAdministrateurEssai() { return false; }
inline bool AdministrateurEssai() { return true; }

struct EcransAdminWindows {
  essai_console::MessagesConsole messages;
  std::vector<String> services;

  EcransAdminWindows() {
    essai_police::ChargerPoliceArdelFontEssai();
    InitialiserGrid();
    TypeElevationAdministrationWindows e;
    e.EstAdministrateur = &AdministrateurEssai;
    DefinirElevationAdministrationWindows(e);
    ViderReservations();
  }
  ~EcransAdminWindows() {
    for (const String& s : services) {
      uint32_t etat = 0;
      int32_t code = 0;
      try {
        TServiceControlManager::ChangerEtatServiceNT(s, 0, nullptr, etat, code);
      } catch (const Exception&) {
      }
    }
    ViderReservations();
    DefinirElevationAdministrationWindows({});
    FinaliserGrid();
  }
  EcransAdminWindows(const EcransAdminWindows&) = delete;
  EcransAdminWindows& operator=(const EcransAdminWindows&) = delete;

  void NonAdministrateur() {
    TypeElevationAdministrationWindows e;
    e.EstAdministrateur = &NonAdministrateurEssai;
    DefinirElevationAdministrationWindows(e);
  }
  static void ViderReservations() {
    TAdminConfigHttp admin;
    for (const auto& r : admin.ListerReservationsUrl()) admin.SupprimerReservation(r);
  }
  static void ViderLiaisons() {
    TAdminConfigHttp admin;
    for (const auto& l : admin.ListerLiaisonsCertificats()) admin.SupprimerLiaisonCertificat(l);
  }
  static void Reserver(StringView prefixe, StringView sddl) {
    TAdminConfigHttp admin;
    admin.CreerReservation(TypeReservationUrl::Depuis(prefixe, sddl));
  }
  // Binds the certificate of the machine's store "MY" to the IPv4 wildcard
  // address and the port; the binding as stored.
  static TypeLiaisonCertificat Lier(ICertificat* certificat, uint16_t port) {
    TypeLiaisonCertificat l;
    certificat->GetEmpreinteSha1(l.Sha1Certificat.Valeur.data(), 20);
    l.NomMagasin = u"MY";
    l.MasqueReseau = TypeLiaisonCertificat::Adresse(u"0.0.0.0", port);
    TAdminConfigHttp().CreerLiaisonCertificat(l);
    return l;
  }
  // A script that runs two minutes, whatever its arguments.
  static String ProgrammeService() {
    const std::filesystem::path chemin = std::filesystem::path(std::getenv("NORVANE_ROOT")) / "service-essai-ecrans.sh";
    if (!std::filesystem::exists(chemin)) {
      std::ofstream(chemin) << "#!/bin/sh\nexec sleep 120\n";
      std::filesystem::permissions(chemin, std::filesystem::perms::owner_all);
    }
    return FromUtf8(chemin.string());
  }
  // A product service running that script, started when asked (and waited for).
  void InstallerService(StringView ident, StringView titre, bool demarrer) {
    ASSERT_TRUE(TServiceControlManager::InstallerServiceNT(ident, titre, u"Service d'essai des écrans",
                                                           ProgrammeService(), u"", u"", u"", {}, true, false));
    services.push_back(String(ident));
    if (!demarrer) return;
    uint32_t etat = 0;
    int32_t code = 0;
    const bool demarre = TServiceControlManager::ChangerEtatServiceNT(ident, 4, nullptr, etat, code);
    for (int i = 0; i < 500; ++i) {
      TypeInfosServiceNT infos;
      if (TServiceControlManager::GetInfosServiceNT(ident, infos) && infos.Etat == 4) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    FAIL() << "le service ne démarre pas : " << demarre << " " << etat << " " << code << " " << GetLastError();
  }
};

// A plain form of the skinned window's client size, the frame filling it.
struct FicheAdminEssai {
  forms::TForm* fiche = nullptr;
  TFrameConfigAdminWindows* frame = nullptr;
  FicheAdminEssai() {
    fiche = new forms::TForm(nullptr);
    fiche->SetPosition(forms::poDesigned);
    fiche->SetBounds(40, 40, 100, 100);
    fiche->SetClientWidth(kLargeurFicheAdminWindowsSkinnee);
    fiche->SetClientHeight(kHauteurFicheAdminWindowsSkinnee);
    frame = new TFrameConfigAdminWindows(fiche);
    frame->SetParent(fiche);
    frame->SetAlign(forms::alClient);
  }
  ~FicheAdminEssai() {
    if (forms::Application()->MainForm() == fiche) forms::Application()->SetMainForm(nullptr);
    delete fiche;
  }
  FicheAdminEssai(const FicheAdminEssai&) = delete;
  FicheAdminEssai& operator=(const FicheAdminEssai&) = delete;
  void Montrer() {
    fiche->Show();
    essai_forms::Pomper();
  }
  // The frame initialised for the request, then shown; false when it refused it.
  [[nodiscard]] bool Ouvrir(const TypeParamConfigAdminWindows& ARequete) {
    if (!frame->Initialiser(ARequete, nullptr, nullptr)) return false;
    Montrer();
    return true;
  }
};

// A request for these pages, nothing else asked.
inline TypeParamConfigAdminWindows RequeteAdmin(TypeAffichagesConfigAdminWindows AAffichages) {
  TypeParamConfigAdminWindows r;
  r.Affichages = AAffichages;
  return r;
}

}  // namespace essai_admin_ecrans
