#pragma once

#include "krdll/description/values/Base_Val_Type.h"
#include "krdll/description/values/Base_Val_Type_Container.h"
#include "krdll/description/tree/Element.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One command of a sequence (an element whose name begins with "cmd_"): one
// item of the sequence's CMD_ID_SEQ packet. The kinds know their item's
// layout. Once the sequence has placed the command, its named values are
// bound to bytes of the packet and of the reply buffer, so writing a value
// changes what is sent and reading one decodes what came back.
class Cmd : public Element, public Base_Val_Type_Container {
public:
  explicit Cmd(Root* root) : Element(root) {}

  bool parse_attributes(const char* name, const char** attributes) override;
  // Aliases for every kind; the read and write kinds add byte views.
  // Anything else is logged and ignored.
  Element* create_child(const char* name, const char** attributes) override;
  void dump(std::ostream& out) const override;

  // Places the command: writes its item at tx, binds its named values to the
  // bytes at tx and rx, and formats their texts from the bytes.
  virtual void set_buffers(std::uint8_t* tx, std::uint8_t* rx);
  // Refreshes every named value in name order, writing its text into its
  // bytes; false at the first failure.
  virtual bool refresh();
  // Prepares the bytes before a run (the write kinds copy their byte list).
  virtual bool pre_execute() { return true; }

  // A named value, or the target of an alias; a miss is logged.
  Base_Val_Type* find_value(const std::string& name) override;
  void get_sizes(int& tx_size, int& rx_size) const;
  bool update_texts();

  enum class Attribute { accepted, unknown, refused };

protected:
  // One attribute of the kind; refused after logging why.
  virtual Attribute parse_kind_attribute(const char* name, const char* value);
  // Checks the attributes once all are read and sets the sizes.
  virtual bool finish_attributes() { return true; }
  // A child of the kind's own: true when the name is the kind's, with the
  // element to push (null when it was refused and the parse stopped).
  virtual bool create_kind_child(const char* name, const char** attributes, Element*& child);
  // Writes the item id and the attribute bytes at tx_.
  virtual void write_item() {}
  // Creates the named values over the placed bytes.
  virtual void create_values() {}
  virtual void dump_kind(std::ostream&) const {}

  // Enters a value under its name unless that name is taken (a view child
  // keeps its name); the command owns it either way.
  void add_value(const std::string& name, std::unique_ptr<Base_Val_Type> value);
  // A one-byte value over buffer byte.
  void add_byte_value(const std::string& name, std::uint8_t* byte);

  std::uint8_t* tx_ = nullptr;
  std::uint8_t* rx_ = nullptr;
  int tx_size_ = 0;
  int rx_size_ = 0;

private:
  std::map<std::string, Base_Val_Type*> values_;
  std::vector<std::unique_ptr<Base_Val_Type>> owned_values_;
  std::map<std::string, std::string> aliases_;
};
