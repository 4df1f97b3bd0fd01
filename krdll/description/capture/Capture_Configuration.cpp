/*
 * Gives the fields of two capture records names, so that attributes and later lookups reach them
 * as text. parse_attributes binds the names, sets defaults and applies the attributes;
 * create_child then routes child elements to a stage's action list or to a number list, and
 * end_element copies the number lists into the private record. After parsing, refresh and
 * update_texts run over the named values, and execute_stage runs one action list.
 */
#include "krdll/description/capture/Capture_Configuration.h"

#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/values/Record_Val.h"
#include "krdll/description/tree/Root.h"
#include "krdll/description/tree/Xml_Log.h"

#include <algorithm>
#include <cstring>

namespace {

// Marks a sampling_freq_changes field that no attribute has set; Capture_Configurations tests for
// the same number, so the two constants must stay equal.
constexpr std::uint32_t frequency_changes_not_given = 85;
constexpr const char* channels_prefix = "channels:";
constexpr const char* lsb_pos_prefix = "lsb_pos:";

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool starts_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Attributes are a null-terminated array of alternating names and values, hence the step of two.
// The result is null when the name is absent.
const char* attribute_value(const char** attributes, const char* name) {
  for (const char** attribute = attributes; attribute && *attribute; attribute += 2)
    if (std::strcmp(attribute[0], name) == 0)
      return attribute[1];
  return nullptr;
}

} // namespace

// Both records belong to the caller and must outlive this object, because the named values keep
// pointers into them.
Capture_Configuration::Capture_Configuration(Root* root, Kr_Capture_Configuration* public_record,
                                             Kr_Priv_Cap_Config* private_record)
    : Element(root), sanity_check_(root), pre_fpga_init_(root), pre_init_(root), pre_start_(root), pre_data_(root),
      post_data_(root), channel_selection_(root), lsb_positions_(root), public_(public_record),
      private_(private_record) {}

template <typename Value, typename Field> void Capture_Configuration::add(const std::string& name, Field* field) {
  values_[name] = std::make_unique<Value>(field);
}

// Binds each attribute name to one field; a new attribute needs only a line here, since parsing,
// refresh and dump all work from the map. Most names write to the records, but sanity_check_pass
// is bound to a member of this object.
void Capture_Configuration::create_values() {
  using Word = Basic_Val_Type<std::uint32_t>;
  values_.clear();
  add<Record_Val<char*>>("name", &public_->Name);
  add<Word>("bit_width", &public_->BitSize);
  add<Word>("sampling_frequency_changes", &public_->sampling_freq_changes);
  add<Basic_Val_Type<KrDataFormat>>("default_format", &public_->default_data_format);
  add<Word>("max", &public_->TransferMaxSize);
  add<Word>("min", &public_->TransferMinSize);
  add<Word>("acq_num_channels", &private_->num_channels_per_acq);
  add<Word>("acq_num_samples_per_channel", &private_->num_samples_per_channel_per_acq);
  add<Word>("num_bytes_per_acq", &private_->num_bytes_per_fpga_word);
  add<Word>("max_acqs_per_buffer", &private_->max_num_acqs_per_buf);
  add<Word>("max_bufs_per_set", &private_->max_num_bufs_per_set);
  add<Word>("num_sets", &private_->num_sets);
  add<Word>("num_selectable_channels", &private_->num_selectable_hw_data_streams);
  add<Word>("external_buffer", &private_->external_buffer);
  add<Word>("enable_buffer_concatentation", &private_->enable_buffer_concatentation);
  add<Word>("sanity_check_pass", &sanity_check_pass_);
  // Array entries get one name each, such as "channels:0" and "lsb_pos:0". end_element finds them
  // again by these prefixes.
  for (int i = 0; i < KR_MAX_NUM_SIMULTANEOUS_CAPTURES; ++i)
    add<Word>(channels_prefix + std::to_string(i), &private_->channel_input_selection[i]);
  for (int i = 0; i < KR_ACQUISITION_MAX_SAMPLES; ++i)
    add<Word>(lsb_pos_prefix + std::to_string(i), &private_->sample_lsb_positions[i]);
}

bool Capture_Configuration::parse_attributes(const char* name, const char** attributes) {
  Element::parse_attributes(name, attributes);
  create_values();
  // The defaults are written straight into the fields, so the texts of both values must be
  // formatted again before attributes are applied. Otherwise text and field would disagree for an
  // attribute that is not given.
  public_->sampling_freq_changes = frequency_changes_not_given;
  public_->default_data_format = KrOffsetBinaryFormat;
  values_["sampling_frequency_changes"]->update_text();
  values_["default_format"]->update_text();
  for (const char** attribute = attributes; attribute && *attribute; attribute += 2) {
    const std::string key = attribute[0];
    // The id is kept apart from the named values, so find_value does not find it. The name is both
    // a named value and a member, because Capture_Configurations uses the member as its map key.
    if (key == "id") {
      id_ = attribute[1];
    } else if (key == "name") {
      name_text_ = attribute[1];
      values_["name"]->set_text(name_text_);
    } else if (const auto value = values_.find(key); value != values_.end()) {
      value->second->set_text(attribute[1]);
    } else {
      xml_log() << *this << "Unknown attribute:" << key << '\n';
      return false;
    }
  }
  if (id_.empty()) {
    xml_log() << *this << "id length invalid" << '\n';
    return false;
  }
  if (name_text_.empty()) {
    xml_log() << *this << "name must be supplied" << '\n';
    return false;
  }
  return true;
}

// The comparison is exact and case-sensitive; null tells the callers that there is no such stage.
Actions* Capture_Configuration::stage_list(const std::string& stage) {
  const std::pair<const char*, Actions*> stages[] = {
      {"sanity_check", &sanity_check_}, {"pre_fpga_init", &pre_fpga_init_}, {"pre_init", &pre_init_},
      {"pre_start", &pre_start_},       {"pre_data", &pre_data_},           {"post_data", &post_data_},
  };
  for (const auto& [stage_name, list] : stages)
    if (stage == stage_name)
      return list;
  return nullptr;
}

Element* Capture_Configuration::create_child(const char* name, const char** attributes) {
  if (std::strcmp(name, "actions") == 0) {
    // The stage is read before the list is parsed because it decides which of the member lists
    // receives the actions. All three refusals share the exit below, which stops the parser.
    const char* stage = attribute_value(attributes, "id");
    Actions* list = stage ? stage_list(stage) : nullptr;
    if (!stage) {
      xml_log() << *this << "All capture configuration actions must have an id that "
                << "represents the stage at which those actions should be executed." << '\n';
    } else if (!list) {
      xml_log() << *this << "actions stage id invalid:" << stage << '\n';
    } else if (!list->parse_attributes(name, attributes)) {
      xml_log() << *this << "actions invalid:" << *list << '\n';
    } else {
      return list;
    }
    root_->stop_parser();
    return nullptr;
  }
  Number_List* list = std::strcmp(name, "channel_selection") == 0 ? &channel_selection_
                      : std::strcmp(name, "lsb_pos") == 0         ? &lsb_positions_
                                                                  : nullptr;
  if (!list) {
    xml_log() << *this << "Unknown element:" << name << '\n';
    root_->stop_parser();
    return nullptr;
  }
  // The qualified call runs the Element version directly, without virtual dispatch.
  list->Element::parse_attributes(name, attributes);
  return list;
}

// The count is checked before anything is written, so a list that is too long leaves the array as
// it was. A shorter list is padded: two numbers fill entries 0 and 1, and the remaining entries
// become 0.
bool Capture_Configuration::write_list(const Number_List& list, KrWord* entries, int capacity, const char* too_many) {
  if (list.count() > capacity) {
    xml_log() << *this << too_many << '\n';
    return false;
  }
  std::fill_n(entries, capacity, 0);
  for (int i = 0; i < list.count(); ++i)
    entries[i] = list.number(i);
  return true;
}

bool Capture_Configuration::end_element(const char* name) {
  if (!Element::end_element(name))
    return false;
  if (!write_list(channel_selection_, private_->channel_input_selection, KR_MAX_NUM_SIMULTANEOUS_CAPTURES,
                  "Too many channel elements specified"))
    return true;
  // More LSB positions than the record holds are refused the same way.
  if (!write_list(lsb_positions_, private_->sample_lsb_positions, KR_ACQUISITION_MAX_SAMPLES,
                  "Too many lsb_pos elements specified"))
    return true;
  // The arrays were just written behind the backs of their named values, so these texts are
  // formatted again to match. An empty list has set its whole array to 0, and the texts then show
  // that.
  for (const auto& [value_name, value] : values_)
    if (starts_with(value_name, channels_prefix) || starts_with(value_name, lsb_pos_prefix))
      value->update_text();
  return true;
}

void Capture_Configuration::dump(std::ostream& out) const {
  Element::dump(out);
  Dump_Nesting nesting;
  for (const auto& [value_name, value] : values_) {
    write_indent(out);
    out << value_name << ":";
    value->print(out);
    out << '\n';
  }
  channel_selection_.dump(out);
  lsb_positions_.dump(out);
  for (const Actions* list : {&sanity_check_, &pre_fpga_init_, &pre_init_, &pre_start_, &pre_data_, &post_data_})
    list->dump(out);
}

bool Capture_Configuration::refresh() {
  for (const auto& [value_name, value] : values_)
    if (!value->refresh(root_))
      return false;
  return true;
}

bool Capture_Configuration::update_texts() {
  for (const auto& [value_name, value] : values_)
    if (!value->update_text())
      return false;
  return true;
}

bool Capture_Configuration::execute_stage(const std::string& stage) {
  Actions* list = stage_list(stage);
  if (!list)
    return false;
  // The flag is set to passed before the checks run, and its text is updated so that the actions
  // see the same state. A check can then clear it through the value "sanity_check_pass". The
  // return value tells only whether the list executed; the verdict comes from sanity_check_pass().
  if (list == &sanity_check_) {
    sanity_check_pass_ = 1;
    if (const auto value = values_.find("sanity_check_pass"); value != values_.end())
      value->second->update_text();
  }
  return list->execute();
}

Base_Val_Type* Capture_Configuration::find_value(const std::string& name) {
  const auto found = values_.find(name);
  if (found != values_.end())
    return found->second.get();
  xml_log() << *this << "id not found:" << name << '\n';
  return nullptr;
}
