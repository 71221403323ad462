/*
 * Loads a UDP port and a multicast group from one section of a settings file, saves them back, and
 * builds and checks the datagrams of a server search. The constructor takes the defaults,
 * ApresConstruction reads the section over them, and a setter that changes a value rewrites the
 * section and the file. The datagram functions keep no state; they share the byte helpers and the
 * check value, so VerifierDatagrammeRecherche accepts what ConstruireDatagrammeReponseRecherche
 * makes of a non-empty payload.
 */
#include "communication/network/ImplParametresRechercheUDP.h"

#include <netinet/in.h>

#include <cstring>

#include "foundation/texts/Mathematique.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/core/WinError.h"
#include "platform/system/Registry.h"
#include "serialisation/documents/NombresTexte.h"

namespace {

constexpr char16_t kSection[] = u"PARAMETRESCONNEXIONSCLIENT";
constexpr char16_t kElementPort[] = u"PORTUDPSERVEUR";
constexpr char16_t kElementGroupe[] = u"ADRESSEGROUPEMULTICASTV4";
constexpr int32_t kVersionSection = 1;

NV_RESOURCESTRING(SPortRechercheHorsBornes, u"'%s' n'est pas une valeur entière correcte");

// The builder and the verifier both call this, so the seed and the final exclusive-or cannot
// differ between them.
uint32_t ValeurControle(std::span<const uint8_t> charge) {
  return TMethodesMathematique::Crc32(charge, 0xFFFFFFFFu) ^ kConstanteControleDatagramme;
}

// Shifting gives the lowest byte first whatever the host's byte order: 0x1234 over 2 bytes becomes
// 34 12.
void EcrireLE(uint8_t* destination, uint64_t valeur, int octets) {
  for (int i = 0; i < octets; ++i) destination[i] = static_cast<uint8_t>(valeur >> (8 * i));
}

// Inverse of EcrireLE, for at most 8 bytes. The cast comes before the shift because a byte shifted
// by 32 or more as an int would be undefined.
uint64_t LireLE(const uint8_t* source, int octets) {
  uint64_t valeur = 0;
  for (int i = 0; i < octets; ++i) valeur |= static_cast<uint64_t>(source[i]) << (8 * i);
  return valeur;
}

}  // namespace

uint16_t PortRechercheUDPParDefaut(String* AErreur) {
  RegistryValue lue;
  const DWORD code = RegReadValue(HKEY_LOCAL_MACHINE, kCleRegistreRechercheUDP, kValeurPortRechercheUDP, lue);
  // An absent setting is the ordinary case: the default is used and `AErreur` is not touched.
  if (code == ERROR_FILE_NOT_FOUND) return kPortUDPRechercheParDefaut;
  String raison;
  if (code != ERROR_SUCCESS) {
    raison = SysErrorMessage(code);
  } else if (lue.Type != REG_DWORD || lue.Data.size() != 4) {
    raison = u"une valeur REG_DWORD est attendue";
  } else {
    const uint32_t port = static_cast<uint32_t>(LireLE(lue.Data.data(), 4));
    // Tested on 32 bits before narrowing: cast first, 86736 would pass for port 21200.
    if (port >= 1 && port <= 65535) return static_cast<uint16_t>(port);
    raison = Format(u"%d n'est pas un port de 1 à 65535", {static_cast<int64_t>(port)});
  }
  if (AErreur)
    *AErreur = Format(LoadResString(SReglagePortRechercheUDPIncorrect),
                      {String(kCleRegistreRechercheUDP), String(kValeurPortRechercheUDP), raison,
                       static_cast<int32_t>(kPortUDPRechercheParDefaut)});
  return kPortUDPRechercheParDefaut;
}

TypeParametresRechercheUDP ParametresRechercheUDPParDefaut(String* AErreur) {
  TypeParametresRechercheUDP p;
  p.PortUDP = PortRechercheUDPParDefaut(AErreur);
  p.AdresseGroupeMulticast = AdresseSocketDepuisTexte(AF_INET, kGroupeMulticastRechercheParDefaut);
  return p;
}

TParametresRechercheUDP::TParametresRechercheUDP(IPersistanceParametresApplicatif* fichier,
                                                 const TypeParametresRechercheUDP& defauts)
    : TAvecInterfaces(true), FFichier(fichier), FParametres(defauts), FParametresParDefaut(defauts) {}

void TParametresRechercheUDP::ApresConstruction() {
  TAvecInterfaces::ApresConstruction();
  // Loading waits for this point because Charger calls virtual methods, and a call from the
  // constructor would not reach a derived class's overrides.
  Charger();
}

void TParametresRechercheUDP::SetPortUDP(uint16_t port) {
  if (port == FParametres.PortUDP) return;
  FParametres.PortUDP = port;
  Enregistrer();
}

void TParametresRechercheUDP::SetAdresseGroupeMulticast(const TypeAdresseWinsock& adresse) {
  if (std::memcmp(&adresse, &FParametres.AdresseGroupeMulticast, sizeof adresse) == 0) return;
  FParametres.AdresseGroupeMulticast = adresse;
  Enregistrer();
}

bool TParametresRechercheUDP::DoitEnregistrer() { return false; }

void TParametresRechercheUDP::Lire(TDomNoeud section, bool modele, int32_t /*version*/, bool& enregistrer) {
  // A section that came from a model document is saved after the load, even when its values read
  // well.
  enregistrer = modele;
  // Elements may come in any order and unknown ones are passed over. A missing one leaves its
  // field at the default; of two with the same name, the last wins.
  for (TDomNoeud element = section.PremierEnfant(); element; element = element.Suivant()) {
    if (!element.EstElement()) continue;
    const String nom = element.Nom();
    if (nom == kElementPort) {
      const String texte = element.Texte();
      const int32_t port = TexteEnInt32(texte);
      // Checked before the cast to 16 bits, which would turn 65537 into 1.
      if (port < 0 || port > 65535) throw EConvertError(SPortRechercheHorsBornes, texte);
      FParametres.PortUDP = static_cast<uint16_t>(port);
    } else if (nom == kElementGroupe) {
      FParametres.AdresseGroupeMulticast = AdresseSocketDepuisTexte(AF_INET, element.Texte());
    }
  }
}

void TParametresRechercheUDP::Ecrire(TDomNoeud document, TDomNoeud section) {
  // A port of 0 is left out, so the next load finds no element and keeps the default. The group
  // follows the same rule when its family is 0.
  if (FParametres.PortUDP != 0) {
    TDomNoeud element = section.AjouterEnfant(document.CreerElement(kElementPort));
    element.AjouterEnfant(document.CreerTexte(IntToStr(FParametres.PortUDP)));
  }
  if (FParametres.AdresseGroupeMulticast.ss_family != 0) {
    TDomNoeud element = section.AjouterEnfant(document.CreerElement(kElementGroupe));
    element.AjouterEnfant(document.CreerTexte(AdresseSocketEnTexte(FParametres.AdresseGroupeMulticast)));
  }
}

void TParametresRechercheUDP::Charger() {
  bool enregistrer = false;
  TDomNoeud section;
  bool modele = false;
  int32_t version = 0;
  if (FFichier->AtteindreNoeud(kSection, section, modele, version)) {
    try {
      Lire(section, modele, version, enregistrer);
    } catch (const Exception&) {
      // Lire may have stored one value before raising on another, such as a good group followed by
      // a port of 70000, so both fields go back to the defaults together.
      FParametres = FParametresParDefaut;
      enregistrer = true;
    }
  }
  if (enregistrer || DoitEnregistrer()) Enregistrer();
}

void TParametresRechercheUDP::Enregistrer() {
  // The section is emptied first because Ecrire only appends: otherwise each save would add
  // another port and group element.
  TDomNoeud section = FFichier->AjouterNoeud(kSection, kVersionSection, true);
  Ecrire(section.Document(), section);
  FFichier->EcrireFichier();
}

TBytes VerifierDatagrammeRecherche(std::span<const uint8_t> datagramme) {
  // This length test must come first, as the reads below reach offset 11. A datagram of exactly 12
  // bytes has no payload and is refused too, so an empty result only ever means a refusal.
  if (datagramme.size() <= kTailleEnteteDatagramme) return {};
  if (LireLE(datagramme.data(), 8) != kSignatureDatagrammeRecherche) return {};
  const auto charge = datagramme.subspan(kTailleEnteteDatagramme);
  if (ValeurControle(charge) != static_cast<uint32_t>(LireLE(datagramme.data() + 8, 4))) return {};
  return TBytes(charge.begin(), charge.end());
}

TBytes ConstruireDatagrammeReponseRecherche(std::span<const uint8_t> charge) {
  TBytes datagramme(kTailleEnteteDatagramme + charge.size());
  EcrireLE(datagramme.data(), kSignatureDatagrammeRecherche, 8);
  EcrireLE(datagramme.data() + 8, ValeurControle(charge), 4);
  std::copy(charge.begin(), charge.end(), datagramme.begin() + kTailleEnteteDatagramme);
  return datagramme;
}

TBytes ConstruireRequeteRecherche(std::span<const uint8_t> charge) {
  // A request has no check value, so its payload starts at offset 8 and not at 12 as in an answer.
  TBytes requete(8 + charge.size());
  EcrireLE(requete.data(), kSignatureDatagrammeRecherche, 8);
  std::copy(charge.begin(), charge.end(), requete.begin() + 8);
  return requete;
}
