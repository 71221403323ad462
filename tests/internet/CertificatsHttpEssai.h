// A test authority and a server certificate for 127.0.0.1 and localhost,
// written as PEM files for the test servers; the authority can be made a
// trust anchor of the machine's "ROOT" store under the settings root.
#pragma once

#include <openssl/pem.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/communication/CertificatsDeTest.h"
#include "tests/support/TestSupport.h"

namespace nvtest {

struct CertificatsHttpEssai {
  CertificatDeTest Autorite;
  CertificatDeTest Serveur;
  std::string FichierCertificat, FichierCle;

  CertificatsHttpEssai() {
    OptionsCertificat oa;
    oa.Sujet = {{"C", "FR"}, {"O", "Norvane"}, {"CN", "Autorite d'essai"}};
    oa.NomsAlternatifs = "";
    oa.Autorite = true;
    oa.UsagesCle = "keyCertSign,cRLSign";
    Autorite = CreerCertificat(oa);
    OptionsCertificat os;
    os.NomsAlternatifs = "DNS:localhost,IP:127.0.0.1";
    os.UsagesEtendus = "serverAuth";
    os.Serie = 2;
    Serveur = CreerCertificat(os, &Autorite);
    const auto dossier = FreshFolder("certificats-http");
    FichierCertificat = (dossier / "serveur.pem").string();
    FichierCle = (dossier / "serveur.key").string();
    FILE* f = std::fopen(FichierCertificat.c_str(), "w");
    PEM_write_X509(f, Serveur.x509());
    PEM_write_X509(f, Autorite.x509());
    std::fclose(f);
    f = std::fopen(FichierCle.c_str(), "w");
    PEM_write_PrivateKey(f, Serveur.cle(), nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(f);
  }

  // The authority becomes a trust anchor of the machine (or is withdrawn).
  void ApprouverAutorite(bool approuver) const {
    const auto dossier = SettingsRoot() / "certificates" / "LocalMachine" / "ROOT";
    std::filesystem::create_directories(dossier);
    const auto fichier = dossier / "autorite-essai-http.pem";
    if (!approuver) {
      std::filesystem::remove(fichier);
      return;
    }
    FILE* f = std::fopen(fichier.string().c_str(), "w");
    PEM_write_X509(f, Autorite.x509());
    std::fclose(f);
  }
};

}  // namespace nvtest
