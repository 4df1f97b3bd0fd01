#pragma once

#include <ostream>
#include <string>

class Root;

// One node of a description tree: the object read from one XML element. The
// loader offers each start tag to the innermost open element
// (create_child), its text (character_data) and its end tag (end_element).
// Parents own their children.
class Element {
public:
  explicit Element(Root* root);
  virtual ~Element() = default;
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;

  // Stores the element name; derived classes call this first, then read the
  // attributes they know (name/value pairs ended by a null name).
  virtual bool parse_attributes(const char* name, const char** attributes);
  // The child opened by this start tag, or null (the base has no children).
  virtual Element* create_child(const char* name, const char** attributes);
  virtual void character_data(const char* text, int length);
  // True when the end tag closes this element.
  virtual bool end_element(const char* name);
  // "[Line:n Element:name ID:id] ": the start of every error line.
  virtual void write_location(std::ostream& out) const;
  virtual void dump(std::ostream& out) const;

  std::string id() const { return id_; }
  const std::string& element_name() const { return name_; }
  Root* root() const { return root_; }

protected:
  std::string name_;
  std::string id_;
  Root* root_;
};

std::ostream& operator<<(std::ostream& out, const Element& element);
