// libqpdf (the PDF documents' protection and rewriting), loaded on the first
// PDF rather than at every process start: it pulls GnuTLS and its eight
// libraries. Callers use nv::qpdf::qpdf_... (its C interface).
#pragma once

#include <qpdf/qpdf-c.h>

#include "platform/system/BibliothequeDifferee.h"

#define NV_FONCTIONS_QPDF(X) \
  X(qpdf_cleanup) \
  X(qpdf_get_buffer) \
  X(qpdf_get_buffer_length) \
  X(qpdf_get_error) \
  X(qpdf_get_error_full_text) \
  X(qpdf_get_object_by_id) \
  X(qpdf_get_root) \
  X(qpdf_get_trailer) \
  X(qpdf_has_error) \
  X(qpdf_init) \
  X(qpdf_init_write_memory) \
  X(qpdf_make_indirect_object) \
  X(qpdf_oh_append_item) \
  X(qpdf_oh_get_array_item) \
  X(qpdf_oh_get_array_n_items) \
  X(qpdf_oh_get_dict) \
  X(qpdf_oh_get_int_value_as_int) \
  X(qpdf_oh_get_key) \
  X(qpdf_oh_get_stream_data) \
  X(qpdf_oh_is_array) \
  X(qpdf_oh_is_dictionary) \
  X(qpdf_oh_is_name) \
  X(qpdf_oh_is_name_and_equals) \
  X(qpdf_oh_is_null) \
  X(qpdf_oh_is_stream) \
  X(qpdf_oh_new_array) \
  X(qpdf_oh_new_dictionary) \
  X(qpdf_oh_new_name) \
  X(qpdf_oh_new_null) \
  X(qpdf_oh_new_string) \
  X(qpdf_oh_new_unicode_string) \
  X(qpdf_oh_release) \
  X(qpdf_oh_release_all) \
  X(qpdf_oh_remove_key) \
  X(qpdf_oh_replace_key) \
  X(qpdf_oh_replace_stream_data) \
  X(qpdf_read_memory) \
  X(qpdf_set_compress_streams) \
  X(qpdf_set_decode_level) \
  X(qpdf_set_r4_encryption_parameters_insecure) \
  X(qpdf_set_r6_encryption_parameters2) \
  X(qpdf_set_suppress_warnings) \
  X(qpdf_silence_errors) \
  X(qpdf_write)

NV_BIBLIOTHEQUE_DIFFEREE(qpdf, "libqpdf.so.29", NV_FONCTIONS_QPDF)
