// Calendar arithmetic on the class library's date-time (days since 30
// December 1899): whole days, the fields of a day, week days, the length
// of a month and months added with the day kept where the month allows.
#pragma once

#include <cstdint>

#include "foundation/containers/GenericsEnsemble.h"
#include "platform/core/DateTime.h"

// The day without its time of day (toward minus infinity).
int JourEntier(TDateTime ADate);
// The day number of a valid calendar date.
int DateDepuisAMJ(int AAnnee, int AMois, int AJour);
// The fields of a day number.
void DecoderAMJ(int AJourEntier, int& AAnnee, int& AMois, int& AJour);
bool DateValide(int AAnnee, int AMois, int AJour);
int JoursDansMois(int AAnnee, int AMois);
// 1 for Sunday to 7 for Saturday.
int JourDeLaSemaine(TDateTime ADate);
// The date moved by AMois months, the day brought to the month's last
// when it has fewer days; the time of day kept.
TDateTime AjouterMois(TDateTime ADate, int AMois);
// The local date and time now.
TDateTime Maintenant();

// The forbidden days of a calendar or a date field, as whole day numbers:
// true when the day was not there yet.
bool AjouterJourEntier(TypeEnsemble<double>& AJours, TDateTime ADate);
// Every day from the whole day of ADebut to AFin; the result of the last
// addition (false when there was none).
bool AjouterJoursEntiersEntre(TypeEnsemble<double>& AJours, TDateTime ADebut, TDateTime AFin);
