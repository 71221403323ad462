// The parameters of the search for servers on the local network (the UDP port
// and the IPv4 multicast group), kept in the section
// "PARAMETRESCONNEXIONSCLIENT" of an application-settings file, and the check
// that an answer datagram is one of the product's.
//
// A missing section leaves the defaults and writes nothing; an unreadable one
// falls back to the defaults and is rewritten. Changes are saved at once, and
// only when they change something.
//
// Answer datagram (little-endian): 8 bytes of signature
// (`kSignatureDatagrammeRecherche`), 4 bytes of check value (the
// CRC-32 of the payload from $FFFFFFFF, exclusive-or
// `kConstanteControleDatagramme`), then the payload (at least one byte). The
// search request carries the same signature followed directly by its payload.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "communication/network/I_PersistanceParametresApplicatif.h"
#include "communication/network/SignatureProtocole.h"
#include "communication/network/UtilitairesWinsock.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/ResString.h"

using TBytes = std::vector<uint8_t>;

// The discovery datagrams spell the product's name in mixed case after their
// tag (50 4E 6F 72 76 61 6E 65), unlike the frames: the servers answering the
// search rely on these exact bytes.
inline constexpr uint8_t kMarqueDatagrammeRecherche = 0x50;
inline constexpr uint64_t kSignatureDatagrammeRecherche = [] {
  constexpr uint8_t lettres[8] = {kMarqueDatagrammeRecherche, 'N', 'o', 'r', 'v', 'a', 'n', 'e'};
  uint64_t valeur = 0;
  for (int i = 0; i < 8; ++i) valeur |= static_cast<uint64_t>(lettres[i]) << (8 * i);
  return valeur;
}();
inline constexpr uint32_t kConstanteControleDatagramme = 0x6A09E667;
inline constexpr size_t kTailleEnteteDatagramme = 12;

inline constexpr uint16_t kPortUDPRechercheParDefaut = 21200;
inline constexpr char16_t kGroupeMulticastRechercheParDefaut[] = u"239.192.0.48";

// The machine's setting of the search's default port, which the console and
// the demonstration server both read: a REG_DWORD from 1 to 65535 under the
// settings root's local-machine registry. A second console, a test or a
// demonstration beside a running one takes a port of its own there, so that
// their searches and answers never meet.
inline constexpr char16_t kCleRegistreRechercheUDP[] = u"Software\\Norvane\\RechercheUDP";
inline constexpr char16_t kValeurPortRechercheUDP[] = u"PortUDP";

NV_RESOURCESTRING(SReglagePortRechercheUDPIncorrect,
                  u"Le port de recherche UDP réglé dans le registre (%0:s\\%1:s) est incorrect : %2:s. "
                  u"Le port %3:d est utilisé.");

struct TypeParametresRechercheUDP {
  uint16_t PortUDP = 0;
  TypeAdresseWinsock AdresseGroupeMulticast{};  // only the family and the address count
};

// The default port: the registry's setting when present, otherwise 21200. A
// setting that is not a port from 1 to 65535 gives 21200 and, in `AErreur`
// when given, the message that says so; the setting is left as it is.
uint16_t PortRechercheUDPParDefaut(String* AErreur = nullptr);

// The application's defaults: the default port above, group 239.192.0.48.
TypeParametresRechercheUDP ParametresRechercheUDPParDefaut(String* AErreur = nullptr);

struct IParametresRechercheUDP : IInterface {
  NV_IID("{51342C3F-467A-4CB2-8A75-69018AF6CE6D}", IInterface);
  virtual void SetPortUDP(uint16_t port) = 0;
  virtual void SetAdresseGroupeMulticast(const TypeAdresseWinsock& adresse) = 0;
  virtual TypeParametresRechercheUDP GetParametres() = 0;
  virtual TypeParametresRechercheUDP GetParametresParDefaut() = 0;
};

class TParametresRechercheUDP : public TAvecInterfaces<TObjetInterfacable, IParametresRechercheUDP> {
  NV_CLASSE(TParametresRechercheUDP, TObjetInterfacable);

 public:
  // Create with New<TParametresRechercheUDP>(...): the parameters are loaded
  // once the object is fully constructed.
  TParametresRechercheUDP(IPersistanceParametresApplicatif* fichier, const TypeParametresRechercheUDP& defauts);
  void ApresConstruction() override;

  void SetPortUDP(uint16_t port) override;
  void SetAdresseGroupeMulticast(const TypeAdresseWinsock& adresse) override;
  TypeParametresRechercheUDP GetParametres() override { return FParametres; }
  TypeParametresRechercheUDP GetParametresParDefaut() override { return FParametresParDefaut; }

 protected:
  // Whether to save after a load that needed no change.
  virtual bool DoitEnregistrer();
  // Reads the section into the current parameters; raises on a bad value.
  virtual void Lire(TDomNoeud section, bool modele, int32_t version, bool& enregistrer);
  // Appends the parameters' elements to the section.
  virtual void Ecrire(TDomNoeud document, TDomNoeud section);

 private:
  void Charger();
  void Enregistrer();

  RefPtr<IPersistanceParametresApplicatif> FFichier;
  TypeParametresRechercheUDP FParametres;
  TypeParametresRechercheUDP FParametresParDefaut;
};

// The payload of a valid answer datagram; empty for anything else.
TBytes VerifierDatagrammeRecherche(std::span<const uint8_t> datagramme);
// The answer datagram carrying `charge` (at least one byte), as a server sends it.
TBytes ConstruireDatagrammeReponseRecherche(std::span<const uint8_t> charge);
// The search request: the signature, then `charge`.
TBytes ConstruireRequeteRecherche(std::span<const uint8_t> charge);
