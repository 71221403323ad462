// The postal-mail target: each document of the report (one per recipient)
// becomes a paper letter sent through the outside postal service: a PDF of
// its pages with the recipient's postal fields, described for the service
// by a letter XML ("ObjMaileva"). The target checks first what can be sent
// (archived printing, a recipient and postal fields for every document, a
// country the postage covers), only then renders the accepted letters, and
// asks the user to confirm pages and postage. The connection to the
// service, the letters' identifiers and the sending are left to a concrete
// subclass, which this program does not have: without one registered, the
// target is offered disabled with its reason (CibleMailevaDisponible).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "foundation/objects/ObjetInterfacable.h"
#include "printing/engine/CibleMaileva.h"
#include "printing/targets/CibleRapportPDF.h"

enum TypeRefusEnvoiVersMaileva : uint8_t {
  rmAucun = 100,
  rmPaysHorsAffranchissement = 101,
};

NV_RESOURCESTRING(SMailevaPaysFrance, u"FRANCE");
NV_RESOURCESTRING(SMailevaPaysAndorre, u"ANDORRE");
NV_RESOURCESTRING(SMailevaPaysMonaco, u"MONACO");
NV_RESOURCESTRING(SMailevaPaysGuadeloupe, u"GUADELOUPE");
NV_RESOURCESTRING(SMailevaPaysGuyaneFrancaise, u"GUYANE FRANÇAISE");
NV_RESOURCESTRING(SMailevaPaysGuyane, u"GUYANE");
NV_RESOURCESTRING(SMailevaPaysReunion, u"RÉUNION");
NV_RESOURCESTRING(SMailevaPaysMartinique, u"MARTINIQUE");
NV_RESOURCESTRING(SMailevaPaysMayotte, u"MAYOTTE");
NV_RESOURCESTRING(SMailevaEchecMessage,
                  u"Veuillez vérifier que tous les destinataires ont une adresse postale complète et que l'archivage "
                  u"des courriers et impressions est activé (Paramètres > Communication).");
NV_RESOURCESTRING(SMailevaEchecTitre, u"L'envoi via Maileva a échoué.");
NV_RESOURCESTRING(SMailevaAucunDestinataire, u"Il n'y a pas de destinataires pouvant être contactés par Maileva.");
NV_RESOURCESTRING(SMailevaAucunCourrierTitre, u"Aucun courrier à envoyer");
NV_RESOURCESTRING(SMailevaUnePage,
                  u"Vous allez envoyer <strong>1</strong> page par Maileva. Cet envoi sera facturé sur la base de "
                  u"l'affranchissement %s.");
NV_RESOURCESTRING(SMailevaPages,
                  u"Vous allez envoyer <strong>%d</strong> pages par Maileva. Cet envoi sera facturé sur la base de "
                  u"l'affranchissement %s.");
NV_RESOURCESTRING(SMailevaPaysageOuGarde,
                  u"Certains documents sont au format paysage, Maileva ajoutera des pages porte adresses "
                  u"<strong>facturées</strong> pour chaque document au format paysage.");
NV_RESOURCESTRING(SMailevaConfirmezEnvoi, u"<br />Confirmez-vous l'envoi ?");
NV_RESOURCESTRING(SMailevaEnvoiTitre, u"Envoi par Maileva");
NV_RESOURCESTRING(SMailevaCreationFichiers, u"Création des fichiers en cours");
NV_RESOURCESTRING(SMailevaDejaEnvoyeUn,
                  u"<strong>Attention un des courriers a déjà été envoyé récemment à Maileva :</strong>");
NV_RESOURCESTRING(SMailevaDejaEnvoyesPlusieurs,
                  u"<strong>Attention certains courriers (%0:d) ont déjà été envoyés récemment à Maileva :</strong>");
NV_RESOURCESTRING(SMailevaRefusUn, u"<strong>Le courrier de 1 destinataire ne sera pas envoyé :</strong>");
NV_RESOURCESTRING(SMailevaRefusPlusieurs, u"<strong>Les courriers de %d destinataires ne seront pas envoyés :</strong>");
NV_RESOURCESTRING(SMailevaPaysHorsAffranchissement, u"Pays hors affranchissements disponibles :");
NV_RESOURCESTRING(SMailevaServiceAbsent,
                  u"L'envoi de courriers postaux n'est pas disponible : aucun service d'envoi n'est installé.");

// The state of the postal service a concrete target connects to.
struct IServiceEnvoiCourriers : IInterface {
  NV_IID("{6B0E2F4C-93D1-4A57-8E26-1C7A5D3F9B40}", IInterface);
  // True while no letter may be sent (ARaison tells why when the service knows).
  virtual bool EnvoiBloque(String& ARaison) = 0;
};

class TCibleRapportMailEva : public TAvecInterfaces<TCibleRapportPDF, ICibleMaileva> {
 public:
  using TypePaire = std::pair<const uint32_t, TypeDestinataireImpressionCourrier>;

  explicit TCibleRapportMailEva(TRapport* ARapport);
  ~TCibleRapportMailEva() override;

  TOptionsCible* CreerOptions() override;
  bool Executer() override;
  TOptionsCiblePDF& GetOptionsPDF() override { return FOptionsPDF; }

  virtual int32_t NombreDestinatairesEnvoyes() { return static_cast<int32_t>(FDestinatairesEnvoyes.size()); }
  virtual int32_t GetGenreIndividu(int32_t APosition) { return FDestinatairesEnvoyes.at(APosition).GenreIndividu; }
  virtual uint32_t GetNumeroRessource(int32_t APosition) { return FDestinatairesEnvoyes.at(APosition).NumeroRessource; }
  virtual String GetIdentifiantPli(const TypePaire& APaire, const TypeDestinataireMaileva& AChamps) = 0;
  virtual void SignalerRefus(const String& AIdentifiantPli, TypeRefusEnvoiVersMaileva AMotif) = 0;
  virtual void EnvoyerCourriers(std::map<String, std::vector<uint8_t>>& ACourriers) = 0;
  virtual bool Envoyer() = 0;
  virtual uint32_t GetIdentifiantLettre(const TypePaire& APaire) = 0;
  virtual String GetNomLettre(const TypePaire& APaire) = 0;
  virtual void GetServiceEnvoi(RefPtr<IServiceEnvoiCourriers>& AService) = 0;
  // True when the service's state lets letters go.
  virtual bool PeutEnvoyer();
  virtual void GetDestinatairesDejaEnvoyes(std::vector<TypeDestinataireImpressionCourrier>& ADestinataires) = 0;
  void TransmettreCourriers(IProgression* AProgression) override = 0;
  virtual bool EnvoiSilencieux() { return false; }

  void GenererCourriers(const String& AUtilisateur,
                        const std::map<uint32_t, TypeDestinataireImpressionCourrier>& ADestinataires) override;

  // The postal settings copied into every letter.
  bool FEnCouleur = false;
  bool FRectoVerso = false;
  bool FPND = false;
  TypeAffranchissementMailevaNorvane FAffranchissement = AMNV_LETTRE_GRAND_COMPTE;
  bool FAjusterAffranchissement = false;

  // An empty country, or one of those the postage covers (case and accents aside).
  static bool VerifierPays(const TypeDestinataireImpressionCourrier& ADestinataire, TypeRefusEnvoiVersMaileva& AMotif);
  void AjouterRefus(const TypeDestinataireImpressionCourrier& ADestinataire, TypeRefusEnvoiVersMaileva AMotif);
  void ViderRefus() { FRefus.clear(); }
  std::vector<TypeDestinataireImpressionCourrier> GetRefus(TypeRefusEnvoiVersMaileva AMotif) const;
  int32_t NombreRefus() const;
  bool TrouverRefus(const TypeDestinataireImpressionCourrier& ADestinataire, TypeRefusEnvoiVersMaileva& AMotif) const;
  int32_t NombreFormatPaysage() const;
  int32_t NombreAvecPageDeGarde() const;
  // HTML texts of the confirmation (the names escaped).
  static String GetChaineDestinatairesDejaEnvoyes(std::vector<TypeDestinataireImpressionCourrier> ADestinataires);
  String GetChaineRefus() const;
  // One letter document, UTF-8, appended to AFlux.
  static void GenererXMLCourrier(const TypeDestinataireMaileva& AChamps, const String& AIdentifiantPli,
                                 uint32_t AIdentifiantLettre, const String& ANomLettre, const String& AUtilisateur,
                                 std::vector<uint8_t>& AFlux, const String& APDFBase64);

  const std::vector<TypeDestinataireImpressionCourrier>& DestinatairesEnvoyes() const { return FDestinatairesEnvoyes; }
  // The Base64 PDF of an accepted letter (none outside a run that was not declined).
  const String* PDFDuDestinataire(const TypeDestinataireImpressionCourrier& ADestinataire) const;
  bool AvecPDF() const { return FAvecPDF; }

 protected:
  std::vector<TypeDestinataireImpressionCourrier> FDestinatairesEnvoyes;
  std::map<TypeRefusEnvoiVersMaileva, std::vector<TypeDestinataireImpressionCourrier>> FRefus;
  TOptionsCiblePDF FOptionsPDF;
  std::vector<std::pair<TypeDestinataireImpressionCourrier, String>> FPDFParDestinataire;
  bool FAvecPDF = false;

 private:
  void Echec();
};

// The concrete postal target of the program, when one is installed.
using TFabriqueCibleMaileva = std::function<TCibleRapportMailEva*(TRapport* ARapport)>;
TFabriqueCibleMaileva FixerFabriqueCibleMaileva(TFabriqueCibleMaileva AFabrique);
// True when a postal target can be made; otherwise ARaison says why, for
// the target offered disabled.
bool CibleMailevaDisponible(String& ARaison);
// A new postal target, or none (see CibleMailevaDisponible).
TCibleRapportMailEva* CreerCibleMaileva(TRapport* ARapport);
